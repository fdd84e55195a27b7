#include "viewer/dialogs/NameText.h"

#include <algorithm>

bool NameText::HasControlCharacter(std::string_view text)
{
    // The text is UTF-8: every byte of a multi-byte character is 0x80 or above.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}
