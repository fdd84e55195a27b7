#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/KeptText.h"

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
class NameText : public KeptText {
public:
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
