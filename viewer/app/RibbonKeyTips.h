#pragma once

#include <QObject>

#include <vector>

#include "viewer/app/KeyTipNavigator.h"

class QLabel;
class QKeyEvent;
class QPoint;
class RibbonBar;

// The key tips of the frame's ribbon: watches the keys sent to the frame's window
// (an application event filter, UI thread), steps the navigator and draws its
// letters as small labels over the tab row, the tabs and the panels.
class RibbonKeyTips : public QObject {
    Q_OBJECT
public:
    explicit RibbonKeyTips(RibbonBar* ribbon);

    const KeyTipNavigator& Navigator() const { return m_navigator; }
    //! The letters drawn now, one label each (property "keyTip" holds the letter).
    const std::vector<QLabel*>& ShownLabels() const { return m_labels; }
    //! Places the drawn letters again (after the ribbon's layout changed).
    void Relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsForTheFrame(const QObject* watched) const;
    bool OnShortcutOverride(QKeyEvent* key);
    bool OnKeyPress(const QKeyEvent* key);
    bool OnKeyRelease(const QKeyEvent* key);
    bool Apply(const KeyTipNavigator::Step& step);
    void OpenPanel(int category, int panel);
    void Draw();
    void Clear();
    QPoint AnchorOf(const KeyTipNavigator::Tip& tip) const;

    RibbonBar* m_ribbon;
    KeyTipNavigator m_navigator;
    std::vector<QLabel*> m_labels;
};
