#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;

// The rule for the names and remarks a user types (group names and remarks, the
// colour settings' names): one line of text whose CP932 form, which the files
// keep, holds every character. A control character (tab, newline, the other C0
// codes or DEL), pasted in with the text, would break the line in the info pane,
// cut the tree's suffix and reach the files; a character CP932 has no code for
// would be lost on saving. The dialogs refuse either on OK in words that name the
// field and the character, and stay open. A field takes no more than the bytes
// kept, so the text shown is the text kept.
class NameText {
public:
    //! True when text holds a byte 0x00-0x1F or 0x7F.
    static bool HasControlCharacter(std::string_view text);
    //! The first character of UTF-8 text that CP932 cannot hold; none when all can.
    static std::optional<char32_t> FirstUnkeptCharacter(std::string_view text);
    //! The message refusing text typed into the field called `field` ("グループ名",
    //! "備考"), or "" when the text may be kept: a control character is named as
    //! a kind, a character CP932 cannot hold by its code (and itself when visible).
    static std::string Refusal(std::string_view field, std::string_view text);
    //! Text as kept: cut to maxBytes of CP932 without splitting a character, then
    //! trimmed of blanks, tabs and line breaks at both ends.
    static std::string CutAndTrim(std::string_view text, std::size_t maxBytes);
    //! Makes the edit take no more than maxBytes of CP932: typing or pasting beyond
    //! keeps what fits of the new text (whole characters) and beeps.
    static void LimitEdit(QLineEdit& edit, std::size_t maxBytes);
};
