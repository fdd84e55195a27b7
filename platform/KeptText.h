#pragma once

#include <optional>
#include <string>
#include <string_view>

// The rule for a one-line text a user types that a file keeps in CP932 (the viewer's
// names and remarks, the cells of the plug-ins' tables): every character of it kept as
// itself, and no control character. A control character (tab, newline, the other C0
// codes or DEL), pasted in with the text, would break the line where it is shown and
// reach the files; a character CP932 has no code for, or keeps only as another one
// (U+00A5 ¥ as "\", U+203E ‾ as "~"), would be lost on saving.
class KeptText {
public:
    //! True when text holds a byte 0x00-0x1F or 0x7F.
    static bool HasControlCharacter(std::string_view text);
    //! The first character of UTF-8 text that CP932 does not keep as itself (one it
    //! has no code for, U+00A5 ¥ and U+203E ‾ read back as "\" and "~"); none when
    //! every character is kept as itself.
    static std::optional<char32_t> FirstUnkeptCharacter(std::string_view text);
    //! The message refusing text typed into the field called `field` ("グループ名",
    //! "備考"), or "" when the text may be kept: a control character is named as
    //! a kind, a character CP932 cannot hold by its code (and itself when visible).
    static std::string Refusal(std::string_view field, std::string_view text);
};
