/*
 * Applies the CP932 byte limit to names. LimitEdit attaches a Cp932Validator as the edit's direct
 * child; Show and Untouched find that validator to record and compare the text the field opened
 * with. Without LimitEdit, Untouched returns false.
 */
#include "viewer/dialogs/NameText.h"

#include "platform/ClipboardPaste.h"
#include "platform/Cp932.h"
#include "viewer/dialogs/Cp932Validator.h"

#include <QLineEdit>
#include <QString>

#include <algorithm>

std::string NameText::CutAndTrim(std::string_view text, std::size_t maxBytes)
{
    const std::string cut = tessara::CutToCp932Bytes(text, maxBytes);
    const auto blank = [](char c) { return c == ' '; };
    const auto first = std::find_if_not(cut.begin(), cut.end(), blank);
    // The backward search stops at first, so an all-blank text yields an empty string; "  ab  "
    // yields "ab".
    const auto last = std::find_if_not(cut.rbegin(), std::make_reverse_iterator(first), blank).base();
    return std::string(first, last);
}

void NameText::LimitEdit(QLineEdit& edit, std::size_t maxBytes)
{
    edit.setValidator(new Cp932Validator(maxBytes, &edit));
    ClipboardPaste::Install(edit);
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
