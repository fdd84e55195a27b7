#include "platform/Cp932Validator.h"

#include "platform/Cp932.h"
#include "platform/BeepHook.h"

#include <algorithm>
#include <string>

namespace {

QString Kept(const QString& text)
{
    return QString::fromStdString(tessara::Cp932KeptText(text.toStdString()));
}

} // namespace

QValidator::State Cp932Validator::validate(QString& input, int& pos) const
{
    if (IsUntouched(input))
        return Acceptable;
    qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
    if (const std::string text = input.toStdString(); tessara::Cp932KeptText(text) != text) {
        // The text before the cursor and after it each as kept: the cursor stays
        // after the same character.
        const QString before = Kept(input.left(cursor));
        input = before + Kept(input.mid(cursor));
        cursor = before.size();
        pos = static_cast<int>(cursor);
    }
    if (tessara::Cp932Length(input.toStdString()) <= m_maxBytes)
        return Acceptable;
    const QString after = input.mid(cursor);
    const std::size_t afterBytes = tessara::Cp932Length(after.toStdString());
    if (afterBytes > m_maxBytes) {
        // Set text too long as a whole: its beginning is kept.
        input = QString::fromStdString(tessara::CutToCp932Bytes(input.toStdString(), m_maxBytes));
        pos = static_cast<int>(input.size());
    } else {
        const QString before =
            QString::fromStdString(tessara::CutToCp932Bytes(input.left(cursor).toStdString(), m_maxBytes - afterBytes));
        input = before + after;
        pos = static_cast<int>(before.size());
    }
    BeepHook::Beep();
    return Acceptable;
}
