#include "viewer/dialogs/DialogCaption.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// The icon and up to three buttons, each about as wide as the bar is high.
constexpr int kTitleBarSquares = 4;
constexpr int kTitleBarMarginsPx = 16;

}  // namespace

int CaptionWidth(const QWidget& dialog)
{
    QFont font = dialog.font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(dialog.windowTitle());
    const int bar = std::max(dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog),
                             QFontMetrics(font).height() + 8);
    return text + kTitleBarSquares * bar + kTitleBarMarginsPx;
}

void KeepCaptionWhole(QWidget& dialog)
{
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), CaptionWidth(dialog)));
}
