#include "viewer/dialogs/NameText.h"

#include "platform/Cp932.h"
#include "viewer/dialogs/Cp932Validator.h"

#include <QChar>
#include <QLineEdit>
#include <QString>

#include <algorithm>
#include <cstdio>

bool NameText::HasControlCharacter(std::string_view text)
{
    // The text is UTF-8: every byte of a multi-byte character is 0x80 or above.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

std::optional<char32_t> NameText::FirstUnkeptCharacter(std::string_view text)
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

std::string NameText::Refusal(std::string_view field, std::string_view text)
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

std::string NameText::CutAndTrim(std::string_view text, std::size_t maxBytes)
{
    const std::string cut = tessara::CutToCp932Bytes(text, maxBytes);
    const auto blank = [](char c) { return c == ' '; };
    const auto first = std::find_if_not(cut.begin(), cut.end(), blank);
    const auto last = std::find_if_not(cut.rbegin(), std::make_reverse_iterator(first), blank).base();
    return std::string(first, last);
}

void NameText::LimitEdit(QLineEdit& edit, std::size_t maxBytes)
{
    edit.setValidator(new Cp932Validator(maxBytes, &edit));
}

void NameText::Show(QLineEdit& edit, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (auto* validator = edit.findChild<Cp932Validator*>(QString(), Qt::FindDirectChildrenOnly))
        validator->SetUntouched(shown);
    edit.setText(shown);
}

bool NameText::Untouched(const QLineEdit& edit)
{
    const auto* validator = edit.findChild<const Cp932Validator*>(QString(), Qt::FindDirectChildrenOnly);
    return validator != nullptr && validator->IsUntouched(edit.text());
}
