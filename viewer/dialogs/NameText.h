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
// field and the character, and stay open. A field shows what will be kept from
// the moment a character is typed or pasted: one CP932 keeps only as another
// (U+301C 〜 as ～, U+2212 − as －, what a Japanese input method types) becomes that
// one at once, and the field takes no more than the bytes kept. A text the field
// was opened with (a name the host gave) is taken whole: the limit is for typing.
class NameText {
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
    //! Text as kept: cut to maxBytes of CP932 without splitting a character, then
    //! trimmed of plain blanks at both ends (a tab or line break stays, for Refusal).
    static std::string CutAndTrim(std::string_view text, std::size_t maxBytes);
    //! Makes the edit take no more than maxBytes of CP932: typing or pasting beyond
    //! keeps what fits of the new text (whole characters) and beeps.
    //! Each character CP932 keeps as another replaced by the one it keeps.
    static void LimitEdit(QLineEdit& edit, std::size_t maxBytes);
    //! Shows a stored text in an edit made by LimitEdit, whole however long it is.
    static void Show(QLineEdit& edit, const std::string& text);
    //! True while the edit holds the text Show gave it, not edited since.
    static bool Untouched(const QLineEdit& edit);
};
