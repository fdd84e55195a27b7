#include "platform/KeptText.h"

#include "platform/Cp932.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstdio>

bool KeptText::HasControlCharacter(std::string_view text)
{
    // The text is UTF-8: every byte of a multi-byte character is 0x80 or above.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

std::optional<char32_t> KeptText::FirstUnkeptCharacter(std::string_view text)
{
    return tessara::Cp932FirstUnkeptCharacter(text);
}

namespace {

// A character shown as itself in a message: one that prints and takes room.
bool Visible(char32_t c)
{
    if (!QChar::isPrint(c))
        return false;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return false;
    default: return true;
    }
}

} // namespace

std::string KeptText::Refusal(std::string_view field, std::string_view text)
{
    if (HasControlCharacter(text))
        return std::string(field) + "に改行やタブなどの制御文字は使用できません。";
    const std::optional<char32_t> unkept = FirstUnkeptCharacter(text);
    if (!unkept)
        return {};
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*unkept));
    const std::string shown = Visible(*unkept) ? "「" + QString::fromUcs4(&*unkept, 1).toStdString() + "」" : "";
    return std::string(field) + "に使用できない文字" + shown + "（" + code + "）が含まれています。";
}
