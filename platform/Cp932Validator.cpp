#include "platform/Cp932Validator.h"

#include "platform/Cp932.h"
#include "platform/BeepHook.h"

#include <QStringDecoder>

#include <algorithm>
#include <string>

namespace {

// UTF-8 back into the edit's text. A U+FEFF at its start is a character the user
// pasted, to be refused by name like any other CP932 cannot hold; QString::fromUtf8
// would take it for a byte order mark and drop it without a word.
QString FromUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(text);
}

QString Kept(const QString& text)
{
    return FromUtf8(tessara::Cp932KeptText(text.toStdString()));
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
        input = FromUtf8(tessara::CutToCp932Bytes(input.toStdString(), m_maxBytes));
        pos = static_cast<int>(input.size());
    } else {
        const QString before = FromUtf8(tessara::CutToCp932Bytes(input.left(cursor).toStdString(), m_maxBytes - afterBytes));
        input = before + after;
        pos = static_cast<int>(before.size());
    }
    BeepHook::Beep();
    return Acceptable;
}
