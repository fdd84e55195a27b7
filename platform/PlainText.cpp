#include "platform/PlainText.h"

#include <QTextDocument>

QString PlainText::ToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // A plain tooltip is one unwrapped line per line of its text; so is this one.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
