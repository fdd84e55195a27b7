#include "viewer/app/RibbonKeyTips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

#include "viewer/app/RibbonBar.h"
#include "viewer/render/ModifierKeys.h"
#include "viewer/app/RibbonKeyMark.h"

namespace {

constexpr int kTipPixels = 11;
constexpr const char* kTipStyle =
    "QLabel { background: #FFFFE1; color: #000000; border: 1px solid #767676; padding: 0px 3px; }";

// A letter or digit typed without Ctrl, Alt or Meta, upper case; else 0.
char LetterOf(const QKeyEvent* key)
{
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return 0;
    const int k = key->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<char>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<char>('0' + (k - Qt::Key_0));
    return 0;
}

// Alt alone: no other modifier held with it.
bool IsLoneAlt(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Alt &&
           (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

RibbonKeyTips::RibbonKeyTips(RibbonBar* ribbon) : QObject(ribbon), m_ribbon(ribbon)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool RibbonKeyTips::IsForTheFrame(const QObject* watched) const
{
    // Keys reach the window first and its focus widget after: only the widget's delivery counts.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget != nullptr && widget->window() == m_ribbon->window() && QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr;
}

bool RibbonKeyTips::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        // A click anywhere ends the tips; the click itself goes on.
        if (m_navigator.CurrentLevel() != KeyTipNavigator::Level::Off)
            Apply(m_navigator.Interrupted());
        return false;
    case QEvent::ShortcutOverride:
        return IsForTheFrame(watched) && OnShortcutOverride(static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
        return IsForTheFrame(watched) && OnKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return IsForTheFrame(watched) && OnKeyRelease(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

bool RibbonKeyTips::OnShortcutOverride(QKeyEvent* key)
{
    const KeyTipNavigator::Level level = m_navigator.CurrentLevel();
    if (level == KeyTipNavigator::Level::TabRow || level == KeyTipNavigator::Level::Category) {
        // While the letters show, letters and Escape are theirs: no shortcut takes them.
        if (LetterOf(key) != 0 || key->key() == Qt::Key_Escape) {
            key->accept();
            return true;
        }
        return false;
    }
    // Alt held with another key is a shortcut, which may take the key before its press arrives.
    if (level == KeyTipNavigator::Level::Armed && key->key() != Qt::Key_Alt)
        Apply(m_navigator.OtherKeyPressed());
    return false;
}

bool RibbonKeyTips::OnKeyPress(const QKeyEvent* key)
{
    const bool shown = m_navigator.CurrentLevel() == KeyTipNavigator::Level::TabRow ||
                       m_navigator.CurrentLevel() == KeyTipNavigator::Level::Category;
    if (key->isAutoRepeat())
        return shown && (LetterOf(key) != 0 || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Alt);
    if (key->key() == Qt::Key_Alt)
        return IsLoneAlt(key) ? Apply(m_navigator.AltPressed()) : Apply(m_navigator.OtherKeyPressed());
    if (IsModifierKey(key->key()))
        // Shift may come with a letter while the tips show; with Alt held it makes a shortcut.
        return shown ? false : Apply(m_navigator.OtherKeyPressed());
    if (key->key() == Qt::Key_Escape)
        return Apply(m_navigator.EscapePressed());
    if (const char letter = LetterOf(key))
        return Apply(m_navigator.LetterPressed(letter));
    return Apply(m_navigator.OtherKeyPressed());
}

bool RibbonKeyTips::OnKeyRelease(const QKeyEvent* key)
{
    if (key->key() != Qt::Key_Alt || key->isAutoRepeat())
        return false;
    return Apply(m_navigator.AltReleased());
}

bool RibbonKeyTips::Apply(const KeyTipNavigator::Step& step)
{
    using Do = KeyTipNavigator::Step::Do;
    switch (step.what) {
    case Do::Nothing:
        break;
    case Do::ShowTips:
        Draw();
        break;
    case Do::HideTips:
        Clear();
        break;
    case Do::RunCommand: {
        Clear();
        // From the event loop, after this key: the command may open a modal box.
        RibbonBar* ribbon = m_ribbon;
        const unsigned id = step.commandId;
        QMetaObject::invokeMethod(
            ribbon, [ribbon, id] { emit ribbon->CommandTriggered(id); }, Qt::QueuedConnection);
        break;
    }
    case Do::OpenCategory:
        m_ribbon->ShowCategory(step.category);
        Draw();
        break;
    case Do::OpenPanel:
        Clear();
        OpenPanel(step.category, step.panel);
        break;
    }
    return step.consumed;
}

void RibbonKeyTips::OpenPanel(int category, int panel)
{
    const std::vector<RibbonPanel*>& panels = m_ribbon->PanelsOf(category);
    if (panel < 0 || static_cast<std::size_t>(panel) >= panels.size())
        return;
    panels[static_cast<std::size_t>(panel)]->OpenWithKeyboard();
    m_ribbon->KeyMark()->KeyboardUsed();
}

QPoint RibbonKeyTips::AnchorOf(const KeyTipNavigator::Tip& tip) const
{
    switch (tip.kind) {
    case KeyTipNavigator::Tip::Kind::Command: {
        const QToolButton* about = m_ribbon->AboutButton();
        return about->mapTo(m_ribbon, QPoint(about->width() / 2, about->height()));
    }
    case KeyTipNavigator::Tip::Kind::Category: {
        const QTabBar* tabs = m_ribbon->Tabs();
        const QRect tab = tabs->tabRect(tip.category);
        return tabs->mapTo(m_ribbon, QPoint(tab.center().x(), tab.bottom()));
    }
    case KeyTipNavigator::Tip::Kind::Panel:
        break;
    }
    const RibbonPanel* panel = m_ribbon->PanelsOf(tip.category)[static_cast<std::size_t>(tip.panel)];
    // Centred on the panel's lower edge, as far down as the ribbon allows.
    return panel->mapTo(m_ribbon, QPoint(panel->width() / 2, panel->height()));
}

void RibbonKeyTips::Draw()
{
    Clear();
    // The panels must stand where the page shows them before the letters are placed over them.
    if (QWidget* page = m_ribbon->Pages()->currentWidget())
        if (QLayout* layout = page->layout())
            layout->activate();
    for (const KeyTipNavigator::Tip& tip : m_navigator.ShownTips()) {
        const QString letter(QLatin1Char(tip.letter));
        auto* label = new QLabel(letter, m_ribbon);
        label->setObjectName(QStringLiteral("keyTip-") + letter);
        label->setProperty("keyTip", letter);
        QFont font = label->font();
        font.setPixelSize(kTipPixels);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(kTipStyle);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->adjustSize();
        m_labels.push_back(label);
    }
    Relayout();
    for (QLabel* label : m_labels) {
        label->show();
        label->raise();
    }
}

void RibbonKeyTips::Relayout()
{
    const std::vector<KeyTipNavigator::Tip> tips = m_navigator.ShownTips();
    for (std::size_t i = 0; i < tips.size() && i < m_labels.size(); ++i) {
        QLabel* label = m_labels[i];
        const QPoint anchor = AnchorOf(tips[i]);
        // Centred on its anchor, kept inside the ribbon.
        const int x = std::clamp(anchor.x() - label->width() / 2, 0, std::max(0, m_ribbon->width() - label->width()));
        const int y = std::clamp(anchor.y() - label->height() / 2, 0, std::max(0, m_ribbon->height() - label->height()));
        label->move(x, y);
    }
}

void RibbonKeyTips::Clear()
{
    for (QLabel* label : m_labels)
        delete label;
    m_labels.clear();
}
