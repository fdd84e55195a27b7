/*
 * Builds the ribbon's widgets from RibbonLayout: a tab bar with the About button, and a stack of
 * pages, one per category, each a row of RibbonPanels holding large tool buttons and menus.
 * Presses leave through CommandTriggered with the id stored on each widget; UpdateCommandUi sets
 * enabled and checked state from a CommandRouter. On every resize or show, FitPanels collapses
 * panels from the right of each page into one button whose pop-up holds the panel's body. An event
 * filter on the buttons handles their keys: Return and Space press, Escape leaves, arrows walk the
 * open tab or a pop-up.
 */
#include "viewer/app/RibbonBar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "viewer/app/CommandRouter.h"
#include "viewer/app/KeyTipNavigator.h"
#include "viewer/app/RibbonIcons.h"
#include "viewer/app/RibbonKeyMark.h"
#include "viewer/app/RibbonKeyTips.h"
#include "viewer/app/RibbonLayout.h"

namespace {

// Buttons and menu actions carry their command id under this property; CommandIdOf reads it back
// and gives 0 when it is missing.
constexpr const char* kCommandIdProperty = "commandId";
constexpr int kDisabledGrey = 170;
constexpr int kIconSide = 30;
constexpr int kCaptionPixels = 10;
constexpr int kPanelSpacing = 1;

unsigned CommandIdOf(const QObject* object)
{
    return object->property(kCommandIdProperty).toUInt();
}

// The large-button look shared by the panels' buttons and a collapsed panel's button.
void StyleLargeButton(QToolButton* button)
{
    button->setIconSize(QSize(kIconSide, kIconSide));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont captionFont = button->font();
    captionFont.setPixelSize(kCaptionPixels);
    button->setFont(captionFont);
    button->setAutoRaise(true);
    // A disabled command must read as one at a glance: faded icon and grey caption.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(kDisabledGrey, kDisabledGrey, kDisabledGrey));
    button->setPalette(palette);
}

// The buttons of a layout and of the widgets in it, in the layout's order.
void CollectButtons(const QLayout* layout, std::vector<QAbstractButton*>& buttons)
{
    // Recurses into nested layouts and into widgets that have a layout, but not into a button's
    // own children, so each button appears once, in layout order.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                buttons.push_back(button);
            else if (const QLayout* inner = widget->layout())
                CollectButtons(inner, buttons);
        } else if (const QLayout* inner = item->layout()) {
            CollectButtons(inner, buttons);
        }
    }
}

bool IsMenuButton(const QAbstractButton* button)
{
    // A tool button with a menu; for these Down opens the menu as Return does.
    const auto* tool = qobject_cast<const QToolButton*>(button);
    return tool != nullptr && tool->menu() != nullptr;
}

QFrame* MakeSeparator(QWidget* parent)
{
    auto* separator = new QFrame(parent);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

}  // namespace

// ---------------------------------------------------------------- one panel

RibbonPanel::RibbonPanel(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setProperty("panelName", name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 0, 1, 0);
    row->setSpacing(0);
    // The body holds the panel's buttons and caption; it is a widget of its own because
    // SetCollapsed moves it between this row and the pop-up.
    m_body = new QWidget(this);
    m_body->setObjectName(name + "-body");
    m_body->setProperty("panelName", name);
    row->addWidget(m_body);
    // The button shown in the panel's place while it is collapsed; clicking it opens the pop-up.
    m_collapsed = new QToolButton(this);
    m_collapsed->setObjectName(name + "-collapsed");
    m_collapsed->setText(name + " \u25BE");
    m_collapsed->setToolTip(name + "\nこのパネルのボタンを開きます");
    StyleLargeButton(m_collapsed);
    m_collapsed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_collapsed->hide();
    row->addWidget(m_collapsed);
    connect(m_collapsed, &QToolButton::clicked, this, [this] { OpenPopup(); });
    // Qt::Popup makes the frame a top-level pop-up that closes on a click outside it; it starts
    // empty and receives the body on collapse.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(name + "-popup");
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(2, 2, 2, 2);
}

void RibbonPanel::SetCollapsed(bool collapsed)
{
    // Repeated calls with the same state are ignored, so FitPanels can call this on every resize
    // without moving widgets.
    if (collapsed == m_isCollapsed) return;
    m_isCollapsed = collapsed;
    if (collapsed) {
        // Adding the body to the pop-up's layout reparents it to the pop-up; show() is needed
        // because a reparented widget is left hidden.
        layout()->removeWidget(m_body);
        m_popup->layout()->addWidget(m_body);
        m_body->show();
        m_collapsed->show();
    } else {
        ClosePopup();
        // Removing the body from the pop-up's layout does not reparent it, so it is set back on
        // this panel and inserted first, ahead of the collapsed button.
        m_popup->layout()->removeWidget(m_body);
        m_body->setParent(this);
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_body);
        m_body->show();
        m_collapsed->hide();
    }
}

int RibbonPanel::FullWidth() const
{
    // The widths the panel needs in each state, used by FitPanels whichever state the panel is in
    // now; the body's size hint is read even while it sits in the pop-up.
    const QMargins m = layout()->contentsMargins();
    return m_body->sizeHint().width() + m.left() + m.right();
}

int RibbonPanel::CollapsedWidth() const
{
    const QMargins m = layout()->contentsMargins();
    return m_collapsed->sizeHint().width() + m.left() + m.right();
}

void RibbonPanel::OpenPopup()
{
    // Only a collapsed panel's pop-up holds the body.
    if (!m_isCollapsed) return;
    // Sized first so that its width is known to the clamp below.
    m_popup->adjustSize();
    // Under the panel's button, kept on the screen at its right edge.
    QPoint at = m_collapsed->mapToGlobal(QPoint(0, m_collapsed->height()));
    if (const QScreen* shown = m_collapsed->screen()) {
        const QRect area = shown->availableGeometry();
        // Example: with the available area from x 0 to 1919 and a 300-pixel pop-up, a wanted x of
        // 1800 becomes min(1800, 1620) = 1620; the max keeps it from passing the left edge.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
}

void RibbonPanel::OpenWithKeyboard()
{
    OpenPopup();
    // The keyboard goes on in the panel: the arrow keys walk its buttons, Return or Space presses one.
    for (QAbstractButton* button : Buttons()) {
        // Focus goes to the first button that is enabled, not hidden and takes Tab focus; with
        // none, the pop-up opens and the focus stays where it was.
        if (TakesKeys(button)) {
            button->setFocus(Qt::ShortcutFocusReason);
            break;
        }
    }
}

std::vector<QAbstractButton*> RibbonPanel::Buttons() const
{
    std::vector<QAbstractButton*> buttons;
    if (const QLayout* layout = m_body->layout())
        CollectButtons(layout, buttons);
    return buttons;
}

bool RibbonPanel::TakesKeys(const QAbstractButton* button)
{
    // Used both for the first focus in a pop-up and for the usable flags that ArrowStep walks
    // over.
    return button->isEnabled() && !button->isHidden() && (button->focusPolicy() & Qt::TabFocus) != 0;
}

void RibbonPanel::ClosePopup()
{
    if (m_popup->isVisible()) m_popup->hide();
}

// ---------------------------------------------------------------- the ribbon

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("ribbonBar");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 0, 2, 2);
    outer->setSpacing(0);
    // Created before any button, so that MakeButton and the About button can register with it.
    m_keyMark = new RibbonKeyMark(this);

    auto* tabRow = new QHBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName("ribbonTabs");
    m_tabs->setExpanding(false);
    for (const RibbonCategoryDef& category : RibbonLayout::Categories())
        m_tabs->addTab(QString::fromUtf8(category.name));
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    m_about = new QToolButton(this);
    m_about->setIcon(RibbonIcons::ForCommand(RibbonLayout::kAboutId, "?"));
    m_about->setIconSize(QSize(16, 16));
    m_about->setAutoRaise(true);
    m_about->setToolTip(QString::fromUtf8(RibbonLayout::kAboutTip));
    // The About button gets the key filter and a command id, but it is not in m_buttons;
    // UpdateCommandUi sets it separately.
    m_about->setProperty(kCommandIdProperty, RibbonLayout::kAboutId);
    m_about->installEventFilter(this);
    m_keyMark->Watch(m_about);
    connect(m_about, &QToolButton::clicked, this, [this] { emit CommandTriggered(RibbonLayout::kAboutId); });
    tabRow->addWidget(m_about);
    outer->addLayout(tabRow);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("ribbonPages");
    m_pages->setFrameShape(QFrame::StyledPanel);
    // m_panels gets one list per category, in page order, so a page index is also an index into
    // m_panels.
    for (const RibbonCategoryDef& category : RibbonLayout::Categories()) {
        m_panels.emplace_back();
        QWidget* page = MakeCategory(category.panels, m_panels.back());
        page->setObjectName(QString::fromUtf8(category.name));
        m_pages->addWidget(page);
    }
    // Every category keeps one height: the tallest one's, panels shown whole.
    int height = 0;
    // Measured while every panel is still expanded, before FitPanels collapses any, so the height
    // fits the tallest page at full size.
    for (int i = 0; i < m_pages->count(); ++i) height = std::max(height, m_pages->widget(i)->sizeHint().height());
    m_pages->setFixedHeight(height + 2 * m_pages->frameWidth());
    outer->addWidget(m_pages);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { ShowCategory(index); });
    // FitPanels asks m_keyTips to relayout only once it exists.
    m_keyTips = new RibbonKeyTips(this);
}

QWidget* RibbonBar::MakeCategory(const std::vector<RibbonPanelDef>& panels, std::vector<RibbonPanel*>& made)
{
    auto* page = new QWidget(m_pages);
    // The page never asks the window for its width: panels that do not fit collapse.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* panelsRow = new QHBoxLayout(page);
    panelsRow->setContentsMargins(1, 2, 1, 0);
    panelsRow->setSpacing(kPanelSpacing);
    for (const RibbonPanelDef& panelDef : panels) {
        const QString name = QString::fromUtf8(panelDef.name);
        auto* panel = new RibbonPanel(name, page);
        QWidget* body = panel->Body();
        auto* panelLayout = new QVBoxLayout(body);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->setSpacing(0);
        auto* buttonsRow = new QHBoxLayout;
        buttonsRow->setSpacing(0);
        for (const RibbonButtonDef& def : panelDef.buttons) {
            // Every button, menu buttons included, goes through MakeButton and into m_buttons.
            QToolButton* button = MakeButton(QString::fromUtf8(def.text), def.id, body);
            button->setToolTip(QString::fromStdString(RibbonLayout::ToolTip(def)));
            if (!def.menu.empty()) {
                auto* menu = new QMenu(button);
                menu->setToolTipsVisible(true);
                for (const RibbonButtonDef& item : def.menu) {
                    // A menu of toggles shows check marks; the style draws them
                    // only for items without an icon (an icon would only be framed).
                    QAction* action = def.checkMarks
                                          ? menu->addAction(QString::fromUtf8(item.text))
                                          : menu->addAction(RibbonIcons::ForCommand(item.id, QString::fromUtf8(item.text)),
                                                            QString::fromUtf8(item.text));
                    // Each menu item carries its own command id; a menu button has no clicked
                    // connection, so its own id is never triggered.
                    action->setProperty(kCommandIdProperty, item.id);
                    action->setToolTip(QString::fromStdString(RibbonLayout::ToolTip(item)));
                    action->setCheckable(def.checkMarks);
                    const unsigned id = item.id;
                    // The menu button is captured so that Trigger can close a pop-up holding it.
                    connect(action, &QAction::triggered, this, [this, button, id] { Trigger(button, id); });
                    // Kept so that UpdateCommandUi can set the items' state before their buttons'.
                    m_menuItems.push_back(action);
                }
                button->setMenu(menu);
                button->setPopupMode(QToolButton::InstantPopup);
                button->setProperty("menuButton", true);
            } else {
                const unsigned id = def.id;
                connect(button, &QToolButton::clicked, this, [this, button, id] { Trigger(button, id); });
            }
            buttonsRow->addWidget(button);
        }
        panelLayout->addLayout(buttonsRow);
        auto* caption = new QLabel(name, body);
        caption->setAlignment(Qt::AlignCenter);
        panelLayout->addWidget(caption);
        // A collapsed panel shows the icon of its first button; the collapsed button of a panel
        // without buttons has no icon.
        if (!panelDef.buttons.empty())
            panel->CollapsedButton()->setIcon(
                RibbonIcons::ForCommand(panelDef.buttons.front().id, QString::fromUtf8(panelDef.buttons.front().text)));
        // As tall as the expanded body, so that collapsing does not change the page height.
        panel->CollapsedButton()->setMinimumHeight(body->sizeHint().height());
        // Collapsed buttons get the same key handling as the panels' buttons.
        panel->CollapsedButton()->installEventFilter(this);
        m_keyMark->Watch(panel->CollapsedButton());
        panelsRow->addWidget(panel);
        // A separator follows each panel, the last included, which is how FitPanels counts them.
        panelsRow->addWidget(MakeSeparator(page));
        made.push_back(panel);
    }
    panelsRow->addStretch(1);
    return page;
}

RibbonPanel* RibbonBar::PanelOf(const QWidget* button) const
{
    for (const auto& panels : m_panels)
        for (RibbonPanel* panel : panels)
            if (panel->Body()->isAncestorOf(button)) return panel;
    return nullptr;
}

void RibbonBar::Trigger(QToolButton* button, unsigned id)
{
    // A button pressed in a collapsed panel's pop-up runs with the pop-up closed:
    // the command may open a dialog of its own.
    if (RibbonPanel* panel = PanelOf(button)) panel->ClosePopup();
    emit CommandTriggered(id);
}

void RibbonBar::ShowCategory(int category)
{
    if (category < 0 || category >= m_pages->count()) return;
    // The pop-ups of the page being left are closed first, while currentIndex still names that
    // page.
    for (RibbonPanel* panel : m_panels[static_cast<std::size_t>(m_pages->currentIndex())]) panel->ClosePopup();
    // Set only when it differs, so the call made through currentChanged after a tab click does not
    // set it again.
    if (m_tabs->currentIndex() != category) m_tabs->setCurrentIndex(category);
    m_pages->setCurrentIndex(category);
    // FitPanels refits every page, not only the one shown.
    FitPanels();
}

void RibbonBar::FitPanels()
{
    const QMargins outer = layout()->contentsMargins();
    // The width that the pages' frame leaves for a page.
    const int available = width() - outer.left() - outer.right() - 2 * m_pages->frameWidth();
    for (std::size_t c = 0; c < m_panels.size(); ++c) {
        const std::vector<RibbonPanel*>& panels = m_panels[c];
        QWidget* page = m_pages->widget(static_cast<int>(c));
        const QMargins margins = page->layout()->contentsMargins();
        const int separator = MakeSeparatorWidth();
        // Panels, a separator after each, and the spacing between all of them.
        int fixed = margins.left() + margins.right() +
                    static_cast<int>(panels.size()) * (separator + 2 * kPanelSpacing);
        std::vector<int> full, small;
        for (RibbonPanel* panel : panels) {
            full.push_back(panel->FullWidth());
            small.push_back(panel->CollapsedWidth());
        }
        int total = fixed;
        for (int w : full) total += w;
        std::size_t firstCollapsed = panels.size();
        // Panels collapse from the right, each saving its full minus collapsed width, until the
        // row fits or all are collapsed. Example: with 500 available, fixed 20, full widths 200,
        // 200 and 150 and collapsed widths of 60, the total of 570 is too wide; collapsing the
        // last saves 90, and 480 fits, so only the third panel collapses.
        while (firstCollapsed > 0 && total > available) {
            --firstCollapsed;
            total -= full[firstCollapsed] - small[firstCollapsed];
        }
        // Panels left of firstCollapsed expand again when the window grows.
        for (std::size_t i = 0; i < panels.size(); ++i) panels[i]->SetCollapsed(i >= firstCollapsed);
    }
    if (m_keyTips != nullptr) m_keyTips->Relayout();
}

int RibbonBar::MakeSeparatorWidth() const
{
    // A separate frame shaped like MakeSeparator's gives the separator width without finding one
    // in a layout.
    QFrame probe;
    probe.setFrameShape(QFrame::VLine);
    probe.setFrameShadow(QFrame::Sunken);
    return probe.sizeHint().width();
}

void RibbonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPanels();
}

void RibbonBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitPanels();
}

QToolButton* RibbonBar::MakeButton(const QString& text, unsigned id, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(RibbonIcons::ForCommand(id, text));
    StyleLargeButton(button);
    // Checkable so that UpdateCommandUi can show a command's checked state on it.
    button->setCheckable(true);
    button->setProperty(kCommandIdProperty, id);
    // Buttons keep their whole caption; the frame grows rather than eliding it.
    button->setMinimumWidth(std::max(40, button->sizeHint().width()));
    button->installEventFilter(this);
    m_keyMark->Watch(button);
    m_buttons.push_back(button);
    return button;
}

bool RibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // Both press and release reach OnButtonKey, so a key it takes is swallowed whole, not just its
    // press.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
            return OnButtonKey(button, static_cast<const QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool RibbonBar::OnButtonKey(QAbstractButton* button, const QKeyEvent* key)
{
    // Keys with a modifier, the keypad flag aside, pass through untouched, so shortcuts pressed on
    // a button keep working.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool press = key->type() == QEvent::KeyPress;
    const int k = key->key();
    const bool presses = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
    // A collapsed panel opens with Return, Space or Down, the keys then on its first button.
    if (RibbonPanel* collapsed = CollapsedPanelOf(button); collapsed != nullptr && (presses || k == Qt::Key_Down)) {
        // The panel opens once per physical press; the release and repeats are only swallowed.
        if (press && !key->isAutoRepeat()) {
            collapsed->OpenWithKeyboard();
            m_keyMark->KeyboardUsed();
        }
        return true;
    }
    switch (k) {
    case Qt::Key_Down:
        // On a button without a menu, Down leaves the switch and is handled as an arrow below.
        if (!IsMenuButton(button))
            break;
        // Down opens a menu button's menu, as Return does.
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Return presses the button as Space does, menu buttons included.
        QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
        QCoreApplication::sendEvent(button, &space);
        return true;
    }
    case Qt::Key_Escape:
        // Only the press acts; the release is swallowed too.
        if (press) {
            if (RibbonPanel* panel = PanelOf(button)) panel->ClosePopup();
            emit KeyboardLeft();
            m_keyMark->KeyboardUsed();
        }
        return true;
    default:
        break;
    }
    if (k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Up && k != Qt::Key_Down)
        return false;
    // The arrows stay on the ribbon's buttons: never off to the tab bar or another widget.
    if (PopupHolding(button) == nullptr && TabRow(button).empty())
        return false;
    // Releases are swallowed as well, but only presses move the focus; Left and Up step back,
    // Right and Down step forward.
    if (press)
        MoveAlong(button, k == Qt::Key_Left || k == Qt::Key_Up ? -1 : 1);
    return true;
}

void RibbonBar::MoveAlong(QAbstractButton* button, int direction)
{
    // Inside a pop-up the row is the panel's buttons and does not wrap; otherwise it is the whole
    // tab's row, which wraps at both ends.
    RibbonPanel* popup = PopupHolding(button);
    const std::vector<QAbstractButton*> row = popup != nullptr ? popup->Buttons() : TabRow(button);
    const auto at = std::find(row.begin(), row.end(), button);
    if (at == row.end())
        return;
    std::vector<bool> usable;
    for (const QAbstractButton* each : row)
        usable.push_back(RibbonPanel::TakesKeys(each));
    // With comeRound a button found in the row always yields an index, so -1 comes only from a
    // pop-up's row.
    const int next = KeyTipNavigator::ArrowStep(usable, static_cast<int>(at - row.begin()), direction, popup == nullptr);
    if (next >= 0) {
        row[static_cast<std::size_t>(next)]->setFocus(Qt::TabFocusReason);
        m_keyMark->KeyboardUsed();
        return;
    }
    // Past a pop-up's end it closes, and the keys go on along the tab from the panel's button.
    popup->ClosePopup();
    // The walk resumes from the collapsed button in the tab row, which wraps, so this recursion
    // goes only one level deep.
    MoveAlong(popup->CollapsedButton(), direction);
}

std::vector<QAbstractButton*> RibbonBar::TabRow(const QAbstractButton* button) const
{
    // Each category's row is built in turn, and the first that contains the button is returned; a
    // collapsed panel counts as its single button.
    for (const auto& panels : m_panels) {
        std::vector<QAbstractButton*> row;
        for (const RibbonPanel* panel : panels) {
            if (panel->Collapsed()) {
                row.push_back(panel->CollapsedButton());
            } else {
                const std::vector<QAbstractButton*> buttons = panel->Buttons();
                row.insert(row.end(), buttons.begin(), buttons.end());
            }
        }
        if (std::find(row.begin(), row.end(), button) != row.end())
            return row;
    }
    return {};
}

RibbonPanel* RibbonBar::PopupHolding(const QAbstractButton* button) const
{
    // Only collapsed panels qualify, since an expanded panel's body sits in the tab row.
    for (const auto& panels : m_panels)
        for (RibbonPanel* panel : panels)
            if (panel->Collapsed() && panel->Body()->isAncestorOf(button))
                return panel;
    return nullptr;
}

RibbonPanel* RibbonBar::CollapsedPanelOf(const QAbstractButton* button) const
{
    // Finds the panel whose collapsed button this is; such a button opens its pop-up instead of
    // pressing.
    for (const auto& panels : m_panels)
        for (RibbonPanel* panel : panels)
            if (panel->Collapsed() && panel->CollapsedButton() == button)
                return panel;
    return nullptr;
}

void RibbonBar::UpdateCommandUi(const CommandRouter& router)
{
    // Menu items are updated first, because each menu button's enabled state is derived from its
    // items below.
    for (QAction* action : m_menuItems) {
        const CommandUi ui = router.QueryUi(CommandIdOf(action));
        // Pressable is given the item's current state, so while the router is busy an enabled item
        // stays enabled until its press gets its turn.
        action->setEnabled(router.Pressable(CommandIdOf(action), action->isEnabled()));
        action->setChecked(ui.checked);
    }
    for (QToolButton* button : m_buttons) {
        if (QMenu* menu = button->menu()) {
            // A menu button is enabled when any of its items is, and it never shows as checked.
            bool anyEnabled = false;
            for (QAction* action : menu->actions()) anyEnabled = anyEnabled || action->isEnabled();
            button->setEnabled(anyEnabled);
            button->setChecked(false);
            continue;
        }
        const CommandUi ui = router.QueryUi(CommandIdOf(button));
        button->setEnabled(router.Pressable(CommandIdOf(button), button->isEnabled()));
        button->setChecked(ui.checked);
    }
    // About follows its enabled flag alone, without Pressable, so it is not kept enabled while the
    // router is busy.
    m_about->setEnabled(router.QueryUi(RibbonLayout::kAboutId).enabled);
}
