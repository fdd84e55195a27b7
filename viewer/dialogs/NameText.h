#pragma once

#include <string_view>

// The rule for the names and remarks a user types (group names and remarks, the
// colour settings' names): one line of text. A control character (tab, newline,
// the other C0 codes or DEL), pasted in with the text, would break the line in
// the info pane, cut the tree's suffix and reach the files, so the dialogs refuse
// it and stay open.
class NameText {
public:
    //! True when text holds a byte 0x00-0x1F or 0x7F.
    static bool HasControlCharacter(std::string_view text);
};
