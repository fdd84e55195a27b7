/*
 * A dock widget for the group pane that can be docked on the left or right, float as its own
 * window, or hide automatically behind a tab on the window's edge. Mode, side, width and
 * visibility live in a grouppane::PaneDockRules value. User actions and Qt's dock signals change
 * the rules, and Apply() then makes the widgets match them, moving the content between the dock
 * and an overlay frame laid over the central widget. m_applying marks Apply's own changes, so the
 * show, hide, float and dock signals they raise do not feed back into the rules. Store() writes
 * the rules, and a floating pane's geometry, to the profile Attach() read them from.
 */
#include "viewer/grouppane/CGroupPaneDock.h"

#include "platform/IProfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using grouppane::PaneMode;
using grouppane::PaneSide;

namespace {

// This is the side of the square title-button icons and of the pin pixmap, in pixels. The
// caption's height is derived from it too.
constexpr int kButtonIcon = 12;

// PaneDockRules works on plain integers; this converts Qt rectangles for FloatingOn.
grouppane::PaneDockRules::Placement ToPlacement(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

// A drawing pin: upright when the pane is pinned to its dock, lying when it only
// slides out.
QIcon PinIcon(bool upright, const QColor& ink)
{
    // The painter turns about the pixmap's centre, so a 90° turn lays the same drawing on its side
    // within the 12×12 pixmap.
    QPixmap pixmap(kButtonIcon, kButtonIcon);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.translate(kButtonIcon / 2.0, kButtonIcon / 2.0);
    p.rotate(upright ? 0 : 90);
    p.translate(-kButtonIcon / 2.0, -kButtonIcon / 2.0);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    p.drawRect(3, 0, 5, 5);    // the head
    p.drawLine(1, 6, 10, 6);   // the collar
    p.drawLine(5, 7, 5, 11);   // the needle
    p.drawLine(6, 7, 6, 11);
    return QIcon(pixmap);
}

// The buttons take no focus, so clicking them does not move the keyboard focus away from the
// pane's content.
QToolButton* TitleButton(const char* name, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kButtonIcon, kButtonIcon));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The pane's caption with its buttons. Presses elsewhere on it are left to the
// dock, which drags, floats and docks the pane by them.
class CGroupPaneDock::TitleBar : public QWidget {
public:
    // The stretch comes first, so the buttons sit at the right end. The caption text is painted in
    // paintEvent rather than laid out. The overlay's bar passes withFloat false, which hides its
    // float button.
    TitleBar(const QString& title, bool withFloat, QWidget* parent) : QWidget(parent), m_text(title)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 1, 2, 1);
        row->setSpacing(1);
        row->addStretch(1);
        pin = TitleButton("pinButton", QStringLiteral("自動的に隠す"), this);
        floating = TitleButton("floatButton", QStringLiteral("フローティング"), this);
        floating->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton, nullptr, this));
        floating->setVisible(withFloat);
        close = TitleButton("closeButton", QStringLiteral("閉じる"), this);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
        row->addWidget(pin);
        row->addWidget(floating);
        row->addWidget(close);
    }
    // The icon is redrawn in the palette's text colour on each call. The tooltip names what a
    // press will do: auto-hide from the upright pin, docking from the lying one.
    void ShowPin(bool shown, bool upright)
    {
        pin->setIcon(PinIcon(upright, palette().color(QPalette::WindowText)));
        pin->setVisible(shown);
        pin->setToolTip(upright ? QStringLiteral("自動的に隠す") : QStringLiteral("ドッキング"));
    }
    // The height is the larger of the text height plus 6 and the icon plus 8. For example, a
    // 13-pixel font gives max(19, 20) = 20.
    QSize sizeHint() const override
    {
        return {QWidget::sizeHint().width(), std::max(fontMetrics().height() + 6, kButtonIcon + 8)};
    }
    // A zero minimum width lets the dock shrink the caption; the text is then elided.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

    QToolButton* pin;
    QToolButton* floating;
    QToolButton* close;

protected:
    // The text runs from 6 pixels in to 2 pixels short of the leftmost visible button. For each
    // shown button, width minus its left edge is the room it and the buttons to its right take,
    // and the largest value is kept.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window).darker(112));
        int buttons = 0;
        for (const QToolButton* b : {pin, floating, close})
            if (!b->isHidden())
                buttons = std::max(buttons, width() - b->geometry().left());
        const QRect text = rect().adjusted(6, 0, -buttons - 2, 0);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(m_text, Qt::ElideRight, text.width()));
    }

private:
    QString m_text;
};

// The auto-hidden pane's tab on the window's edge, its title written downwards.
class CGroupPaneDock::EdgeTab : public QAbstractButton {
public:
    // The tab is checkable so it shows pressed while the overlay is out. WA_Hover makes it repaint
    // as the mouse enters and leaves, which underMouse() lights.
    EdgeTab(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName("groupPaneTab");
        setText(title);
        setToolTip(title);
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override
    {
        // The size is given for the rotated text: the width is one line high plus 10, and the
        // height is the text's advance plus 24.
        return {fontMetrics().height() + 10, fontMetrics().horizontalAdvance(text()) + 24};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        const bool lit = isChecked() || underMouse();
        p.fillRect(r, palette().color(lit ? QPalette::Light : QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r);
        p.setPen(palette().color(QPalette::ButtonText));
        // Translating by the width and then rotating 90° clockwise puts the text's top along the
        // tab's right edge. The text is drawn in a height-by-width rectangle and reads downwards.
        p.translate(width(), 0);
        p.rotate(90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};

// Three parts are built: the dock's own title bar, the tab bar on the window's edge holding the
// EdgeTab, and the overlay frame with a title bar that has no float button. Both pin buttons lead
// to OnPin.
CGroupPaneDock::CGroupPaneDock(const QString& title, QMainWindow* window) : QDockWidget(title, window), m_window(window)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_title = new TitleBar(title, true, this);
    setTitleBarWidget(m_title);
    connect(m_title->pin, &QToolButton::clicked, this, [this] { OnPin(); });
    connect(m_title->floating, &QToolButton::clicked, this, [this] { setFloating(!isFloating()); });
    connect(m_title->close, &QToolButton::clicked, this, [this] { close(); });

    m_tabBar = new QToolBar(title, window);
    m_tabBar->setObjectName("groupPaneTabBar");
    m_tabBar->setMovable(false);
    m_tabBar->setFloatable(false);
    m_tabBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    m_tabBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Hiding the toggle action keeps the window's toolbar menu from showing or hiding the tab bar
    // apart from the rules.
    m_tabBar->toggleViewAction()->setVisible(false);
    m_tabBar->setContentsMargins(0, 0, 0, 0);
    m_tab = new EdgeTab(title, m_tabBar);
    m_tabBar->addWidget(m_tab);
    m_tabBar->hide();
    connect(m_tab, &QAbstractButton::clicked, this, [this] { OnTab(); });

    m_overlay = new QFrame(window);
    m_overlay->setObjectName("groupPaneOverlay");
    m_overlay->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_overlay->setAutoFillBackground(true);
    m_overlayLayout = new QVBoxLayout(m_overlay);
    m_overlayLayout->setContentsMargins(1, 1, 1, 1);
    m_overlayLayout->setSpacing(0);
    m_overlayTitle = new TitleBar(title, false, m_overlay);
    m_overlayLayout->addWidget(m_overlayTitle);
    m_overlay->hide();
    connect(m_overlayTitle->pin, &QToolButton::clicked, this, [this] { OnPin(); });
    connect(m_overlayTitle->close, &QToolButton::clicked, this, [this] { OnOverlayClose(); });

    // The window's size decides how wide the docked pane may be.
    window->installEventFilter(this);

    // The rules record a float or unfloat the user made and store it when they take it as a
    // change. Apply runs either way so the widgets follow the rules, while changes Apply itself
    // causes are ignored.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (m_applying)
            return;
        if (m_rules.Floated(floating))
            Store();
        Apply();
    });
    // Only the left and right areas count. A new side is stored when the rules record it, unless
    // Apply is placing the pane.
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        if (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea)
            return;
        if (m_rules.DockedAt(area == Qt::RightDockWidgetArea ? PaneSide::Right : PaneSide::Left) && !m_applying)
            Store();
    });
}

// This takes the dock off the application's event filters if Apply had put it there.
CGroupPaneDock::~CGroupPaneDock()
{
    WatchClicks(false);
}

QAbstractButton* CGroupPaneDock::PinButton() const { return m_title->pin; }
QAbstractButton* CGroupPaneDock::FloatButton() const { return m_title->floating; }
QAbstractButton* CGroupPaneDock::CloseButton() const { return m_title->close; }
QAbstractButton* CGroupPaneDock::Tab() const { return m_tab; }
QAbstractButton* CGroupPaneDock::OverlayPinButton() const { return m_overlayTitle->pin; }
QAbstractButton* CGroupPaneDock::OverlayCloseButton() const { return m_overlayTitle->close; }

// Stored values go through PaneDockRules::FromStored; without a profile, the rules keep what they
// held. m_applying is held across the docking and the floating restore, so the signals these raise
// store nothing back. Apply then makes the widgets match the rules.
void CGroupPaneDock::Attach(QWidget* content, tessara::IProfile* profile)
{
    m_content = content;
    m_profile = profile;
    setWidget(content);
    if (profile != nullptr)
        m_rules = grouppane::PaneDockRules::FromStored(
            profile->GetProfileInt(kProfileSection, kModeKey, static_cast<int>(PaneMode::Docked)),
            profile->GetProfileInt(kProfileSection, kSideKey, static_cast<int>(PaneSide::Left)),
            profile->GetProfileInt(kProfileSection, kWidthKey, grouppane::PaneDockRules::kLeastWidth));
    m_applying = true;
    // The pane is docked on its side first, even when floating mode is stored, so a failed restore
    // leaves it docked.
    DockOnSide();
    if (m_rules.Mode() == PaneMode::Floating) {
        QRect placed;
        if (profile != nullptr)
            placed = QRect(profile->GetProfileInt(kProfileSection, kFloatKeys[0], 0),
                           profile->GetProfileInt(kProfileSection, kFloatKeys[1], 0),
                           profile->GetProfileInt(kProfileSection, kFloatKeys[2], 0),
                           profile->GetProfileInt(kProfileSection, kFloatKeys[3], 0));
        // A window kept from another screen arrangement comes back docked; one kept
        // larger than its screen, or partly off it, comes back wholly on it.
        const QScreen* screen = QGuiApplication::screenAt(placed.topLeft());
        // If no screen lies at the stored top-left, or FloatingOn yields nothing, the mode turns
        // back to docked. Otherwise the pane floats at the placement FloatingOn returns.
        const auto onScreen = screen == nullptr
                                  ? std::nullopt
                                  : grouppane::PaneDockRules::FloatingOn(ToPlacement(placed),
                                                                         ToPlacement(screen->availableGeometry()));
        if (onScreen) {
            setFloating(true);
            setGeometry(onScreen->left, onScreen->top, onScreen->width, onScreen->height);
        } else {
            // With m_applying set, this mode change is recorded in the rules but not stored.
            m_rules.Floated(false);
        }
    }
    m_applying = false;
    Apply();
}

// In auto-hide the dock itself is hidden, so the tab bar's visibility stands for the pane being
// shown.
bool CGroupPaneDock::PaneShown() const
{
    return m_rules.Mode() == PaneMode::AutoHide ? m_tabBar->isVisible() : isVisible();
}

// When the rules report a change, Apply carries it out. Otherwise, outside auto-hide, the dock is
// still shown or hidden directly, so the widget follows the call even when the rules already
// agreed.
void CGroupPaneDock::ShowPane(bool shown)
{
    if (shown ? m_rules.Show() : m_rules.Close())
        Apply();
    else if (m_rules.Mode() != PaneMode::AutoHide)
        setVisible(shown);
}

// The docked width is taken before pinning changes the mode, so the overlay and a later redock use
// the width the user last saw.
void CGroupPaneDock::OnPin()
{
    if (m_rules.Mode() == PaneMode::Docked && isVisible())
        m_rules.SetWidth(width());
    if (!m_rules.Pin())
        return;
    Apply();
    Store();
}

// TabClicked's result is not checked; Apply runs every time.
void CGroupPaneDock::OnTab()
{
    m_rules.TabClicked();
    Apply();
}

void CGroupPaneDock::OnOverlayClose()
{
    if (m_rules.Close())
        Apply();
}

// The width is set only after addDockWidget, since resizeDocks acts on docks already in the
// window.
void CGroupPaneDock::DockOnSide()
{
    const Qt::DockWidgetArea area = m_rules.Side() == PaneSide::Right ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    m_window->addDockWidget(area, this);
    m_window->resizeDocks({this}, {m_rules.Width()}, Qt::Horizontal);
}

// Each branch also hides what belongs to the other mode, so Apply can be called from any state. In
// auto-hide the dock leaves the window and the content moves into the overlay below its title bar.
// Otherwise the content returns to the dock, which is docked again only if it is neither in an
// area nor floating.
void CGroupPaneDock::Apply()
{
    m_applying = true;
    const bool autoHide = m_rules.Mode() == PaneMode::AutoHide;
    if (autoHide) {
        // removeDockWidget also hides the dock, so it is called while the dock still sits in an
        // area or is visible.
        if (m_window->dockWidgetArea(this) != Qt::NoDockWidgetArea || !isHidden())
            m_window->removeDockWidget(this);
        if (m_content != nullptr && m_content->parentWidget() != m_overlay) {
            // setWidget(nullptr) detaches the content before the overlay layout takes it. show()
            // is needed because a widget given a new parent is hidden.
            setWidget(nullptr);
            m_overlayLayout->addWidget(m_content, 1);
            m_content->show();
        }
        const Qt::ToolBarArea edge = m_rules.Side() == PaneSide::Right ? Qt::RightToolBarArea : Qt::LeftToolBarArea;
        if (m_window->toolBarArea(m_tabBar) != edge)
            m_window->addToolBar(edge, m_tabBar);
        m_tabBar->setVisible(m_rules.TabShown());
        m_tab->setChecked(m_rules.OverlayShown());
        if (m_rules.OverlayShown()) {
            LayOutOverlay();
            m_overlay->show();
            m_overlay->raise();
        } else {
            m_overlay->hide();
        }
    } else {
        m_overlay->hide();
        m_tabBar->hide();
        m_tab->setChecked(false);
        if (m_content != nullptr && widget() != m_content)
            setWidget(m_content);
        if (m_window->dockWidgetArea(this) == Qt::NoDockWidgetArea && !isFloating())
            DockOnSide();
        setVisible(m_rules.DockShown());
    }
    // Clicks are watched application-wide only while the overlay is out, so a click elsewhere can
    // close it.
    WatchClicks(m_rules.OverlayShown());
    // The dock's bar shows an upright pin only while docked, and none while floating; the
    // overlay's bar always shows a lying one.
    m_title->ShowPin(m_rules.Mode() == PaneMode::Docked, true);
    m_overlayTitle->ShowPin(true, false);
    m_applying = false;
}

// The overlay covers the central widget's area on the pane's side, so the filter follows whichever
// widget is central now. Without a central widget, the area is the space beside the tab bar. The
// width is WidthBeside's answer capped at the area's width, with a floor of 1 for the cap: for a
// 300-pixel area the overlay is at most 300 wide.
void CGroupPaneDock::LayOutOverlay()
{
    QWidget* centre = m_window->centralWidget();
    if (centre != m_watchedCentre) {
        if (m_watchedCentre != nullptr)
            m_watchedCentre->removeEventFilter(this);
        m_watchedCentre = centre;
        if (centre != nullptr)
            centre->installEventFilter(this);
    }
    const bool right = m_rules.Side() == PaneSide::Right;
    QRect area;
    if (centre != nullptr) {
        area = centre->geometry();
    } else {
        const QRect bar = m_tabBar->geometry();
        area = right ? QRect(0, bar.top(), bar.left(), bar.height())
                     : QRect(bar.right() + 1, bar.top(), m_window->width() - bar.right() - 1, bar.height());
    }
    const int width = std::min(grouppane::PaneDockRules::WidthBeside(m_rules.Width(), area.width()),
                               std::max(area.width(), 1));
    // On the right, the overlay's right edge meets the area's; right() is left plus width minus 1,
    // hence the +1.
    m_overlay->setGeometry(right ? QRect(area.right() - width + 1, area.top(), width, area.height())
                                 : QRect(area.left(), area.top(), width, area.height()));
}

void CGroupPaneDock::WatchClicks(bool watch)
{
    // Without an application object there is nothing to filter, and a repeated call with the same
    // value does nothing.
    if (watch == m_watchingClicks || QCoreApplication::instance() == nullptr)
        return;
    m_watchingClicks = watch;
    if (watch)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

// However many resizes arrive before the queued call runs, they lead to a single KeepViewRoom.
void CGroupPaneDock::QueueKeepViewRoom()
{
    if (m_keepRoomQueued)
        return;
    m_keepRoomQueued = true;
    // After the window has laid out the dock and the view for the new size.
    QMetaObject::invokeMethod(this, [this] { KeepViewRoom(); }, Qt::QueuedConnection);
}

// Only a docked, visible pane beside a central widget is checked. The dock is narrowed, never
// widened, to the width WidthBeside allows within the shared room.
void CGroupPaneDock::KeepViewRoom()
{
    m_keepRoomQueued = false;
    if (m_rules.Mode() != PaneMode::Docked || isFloating() || !isVisible() || m_window->centralWidget() == nullptr ||
        m_window->dockWidgetArea(this) == Qt::NoDockWidgetArea)
        return;
    // The room the pane shares with the view, taken from the window: a view left
    // without room is moved out of sight and its width tells nothing. The tab bar is
    // hidden while the pane docks; only the separator stands between the two.
    const int room = m_window->contentsRect().width() -
                     m_window->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, m_window);
    const int fitting = grouppane::PaneDockRules::WidthBeside(width(), room);
    if (fitting < width())
        m_window->resizeDocks({this}, {fitting}, Qt::Horizontal);
}

// Three kinds of event reach this filter: the window's resizes, the central widget's resizes and
// moves, and, while clicks are watched, every press in the application. It never consumes an
// event.
bool CGroupPaneDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        QueueKeepViewRoom();
        return false;
    }
    if (watched == m_watchedCentre && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (m_rules.OverlayShown())
            LayOutOverlay();
        return false;
    }
    if (m_watchingClicks && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // A press inside the overlay or the tab bar, or in another top-level window, leaves the
        // overlay alone. A press anywhere else in the main window goes to the rules, and Apply
        // runs when they change.
        const bool inside = w == m_overlay || m_overlay->isAncestorOf(w) || w == m_tabBar || m_tabBar->isAncestorOf(w);
        if (!inside && w->window() == m_window && m_rules.ClickedElsewhere())
            Apply();
    }
    return false;
}

bool CGroupPaneDock::event(QEvent* event)
{
    // A floating pane is a window of its own: the prompts of its buttons and menu
    // still go to the main window's status bar.
    if (event->type() == QEvent::StatusTip && isFloating() && m_window != nullptr) {
        QCoreApplication::sendEvent(m_window, event);
        return true;
    }
    return QDockWidget::event(event);
}

// Only a close the base class accepted updates the rules. The hide that follows it stores them in
// hideEvent.
void CGroupPaneDock::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        m_rules.Close();
}

void CGroupPaneDock::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    QueueKeepViewRoom();
}

// A show that Apply did not make is recorded in the rules, outside auto-hide.
void CGroupPaneDock::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    if (!m_applying && m_rules.Mode() != PaneMode::AutoHide)
        m_rules.Show();
}

// A hide that Apply did not make stores the rules, outside auto-hide. When docked, the width is
// taken first so the next show restores it.
void CGroupPaneDock::hideEvent(QHideEvent* event)
{
    QDockWidget::hideEvent(event);
    if (m_applying || m_rules.Mode() == PaneMode::AutoHide)
        return;
    if (m_rules.Mode() == PaneMode::Docked)
        m_rules.SetWidth(width());
    Store();
}

// Mode, side and width are always written. The four placement values are written only while the
// pane really floats, so a docked pane keeps the last floating placement stored.
void CGroupPaneDock::Store()
{
    if (m_profile == nullptr)
        return;
    m_profile->WriteProfileInt(kProfileSection, kModeKey, m_rules.StoredMode());
    m_profile->WriteProfileInt(kProfileSection, kSideKey, m_rules.StoredSide());
    m_profile->WriteProfileInt(kProfileSection, kWidthKey, m_rules.StoredWidth());
    if (m_rules.Mode() == PaneMode::Floating && isFloating()) {
        const QRect placed = geometry();
        const int values[4] = {placed.left(), placed.top(), placed.width(), placed.height()};
        for (int i = 0; i < 4; ++i)
            m_profile->WriteProfileInt(kProfileSection, kFloatKeys[i], values[i]);
    }
}
