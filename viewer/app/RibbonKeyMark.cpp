/*
 * Puts a highlight over the ribbon button that holds the keyboard and moves or hides it as keys
 * and mouse are used. The constructor filters every event of the application and listens for focus
 * changes: a key press on a watched button, or keyboard focus reaching one, turns keyboard mode on
 * and records the cursor, while clicks, the wheel and real mouse moves turn it off. Each such
 * change, and any window hiding, calls Follow, which sets one MarkFace onto the button the keys go
 * to if it is watched and visible, or hides it. Buttons take part only once passed to Watch.
 */
#include "viewer/app/RibbonKeyMark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Alpha of the fill, 72 of 255 (about 28%), so the icon and caption stay readable under it.
constexpr int kFillAlpha = 72;
constexpr qreal kFramePixels = 2.0;
constexpr qreal kCornerPixels = 3.0;

// The mark itself: laid over the whole button, a light fill of the highlight colour
// and a frame of it; the button's icon and caption show through, and the mouse
// reaches the button beneath.
class MarkFace : public QWidget {
public:
    // A child of the button, so it moves and clips with it; mouse-transparent and unfocusable, so
    // clicks and keys still reach the button.
    explicit MarkFace(QWidget* button) : QWidget(button)
    {
        setObjectName(QStringLiteral("ribbonKeyMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
        QColor fill = highlight;
        fill.setAlpha(kFillAlpha);
        painter.setPen(QPen(highlight, kFramePixels));
        painter.setBrush(fill);
        // Half the pen width: the frame's stroke is centred on the rectangle, so a 1-pixel inset
        // keeps all of the 2-pixel line inside the widget.
        const qreal inset = kFramePixels / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerPixels, kCornerPixels);
    }
};

// Only focus brought by Tab, Shift+Tab or a shortcut counts as keyboard use; focus from a click or
// from code does not.
bool IsKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace

RibbonKeyMark::RibbonKeyMark(QWidget* ribbon) : QObject(ribbon), m_ribbon(ribbon)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        // Focus can move without a FocusIn on a watched button, e.g. leaving the ribbon, so every
        // change makes the mark follow or hide.
        connect(app, &QApplication::focusChanged, this, [this] { Follow(); });
    }
}

RibbonKeyMark::~RibbonKeyMark()
{
    // The mark is a child of a button, not of this object, so it is deleted here; the guarded
    // pointer is null if the button already destroyed it.
    delete m_mark.data();
}

void RibbonKeyMark::Watch(QAbstractButton* button)
{
    m_buttons.emplace_back(button);
}

QAbstractButton* RibbonKeyMark::MarkedButton() const
{
    // A hidden mark counts as no marked button.
    return m_mark != nullptr && m_mark->isVisible() ? m_marked.data() : nullptr;
}

QAbstractButton* RibbonKeyMark::Watched(const QObject* object) const
{
    if (object == nullptr)
        return nullptr;
    // Buttons already destroyed hold null and never match a live object.
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                                    [object](const QPointer<QAbstractButton>& button) { return button == object; });
    return found == m_buttons.end() ? nullptr : found->data();
}

bool RibbonKeyMark::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (Watched(watched) != nullptr && IsKeyboardReason(static_cast<const QFocusEvent*>(event)->reason()))
            KeyboardUsed();
        break;
    case QEvent::KeyPress:
        if (Watched(watched) != nullptr)
            KeyboardUsed();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
        MouseUsed();
        break;
    case QEvent::MouseMove:
        // A move to the very point recorded when the keys took over is not counted as mouse use.
        if (static_cast<const QMouseEvent*>(event)->globalPosition().toPoint() != m_cursor)
            MouseUsed();
        break;
    case QEvent::Resize:
        // Keeps the mark covering the marked button when that button changes size.
        if (watched == m_marked && m_mark != nullptr)
            m_mark->setGeometry(m_marked->rect());
        break;
    case QEvent::Hide:
        // A pop-up closing hands the keys back to the window beneath.
        if (watched->isWidgetType() && static_cast<const QWidget*>(watched)->isWindow())
            Follow();
        break;
    default:
        break;
    }
    // Never consumes an event: the filter only watches.
    return false;
}

void RibbonKeyMark::KeyboardUsed()
{
    // The cursor is recorded only on the switch to keyboard mode, so later moves are measured from
    // where the mouse stood then.
    if (!m_keyboard) {
        m_keyboard = true;
        m_cursor = QCursor::pos();
    }
    Follow();
}

void RibbonKeyMark::MouseUsed()
{
    if (!m_keyboard)
        return;
    m_keyboard = false;
    // The style's own faint focus frame goes with the mark, until the keys move the focus again.
    if (QAbstractButton* button = Watched(KeyHolder())) {
        button->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
        button->update();
    }
    Follow();
}

QWidget* RibbonKeyMark::KeyHolder() const
{
    if (const QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget();
    if (const QWidget* active = QApplication::activeWindow())
        return active->focusWidget();
    // No window of ours is active, yet the window system may send it keys: they go to its focus widget.
    return m_ribbon->window()->focusWidget();
}

void RibbonKeyMark::Follow()
{
    // The mark rests only on a watched, visible button; any other key holder, or mouse mode, hides
    // it and clears the marked button.
    QAbstractButton* button = m_keyboard ? Watched(KeyHolder()) : nullptr;
    if (button != nullptr && !button->isVisible())
        button = nullptr;
    m_marked = button;
    if (button == nullptr) {
        if (m_mark != nullptr)
            m_mark->hide();
        return;
    }
    // One MarkFace is made on first need and then moved from button to button by reparenting.
    if (m_mark == nullptr)
        m_mark = new MarkFace(button);
    else if (m_mark->parentWidget() != button)
        m_mark->setParent(button);
    m_mark->setGeometry(button->rect());
    m_mark->show();
    // Raised above the button's other children so nothing draws over the frame.
    m_mark->raise();
}
