#pragma once

// The group pane's place in the main window: a dock on the left or right edge
// whose title bar carries a pin, a float and a close button. The pin auto-hides
// the pane: it leaves the dock area for a tab on the window's edge, a click on
// the tab opens it over the view (at once, without sliding), and its pin docks it
// again. Where it is, its side and its width are kept in the profile.

#include "viewer/grouppane/PaneDockRules.h"

#include <QDockWidget>
#include <QPointer>

class QAbstractButton;
class QFrame;
class QMainWindow;
class QToolBar;
class QVBoxLayout;

namespace tessara {
class IProfile;
}

class CGroupPaneDock : public QDockWidget {
public:
    static constexpr const char* kProfileSection = "Workspace";
    static constexpr const char* kModeKey = "GroupPaneMode";
    static constexpr const char* kSideKey = "GroupPaneSide";
    static constexpr const char* kWidthKey = "GroupPaneWidth";
    static constexpr const char* kFloatKeys[4] = {"GroupPaneFloatLeft", "GroupPaneFloatTop", "GroupPaneFloatWidth",
                                                  "GroupPaneFloatHeight"};

    CGroupPaneDock(const QString& title, QMainWindow* window);
    ~CGroupPaneDock() override;

    // Takes the pane's contents, docks it and brings back the place kept in the
    // profile (none: docked on the left).
    void Attach(QWidget* content, tessara::IProfile* profile);

    // Shown: docked or floating and visible, or auto-hidden with its tab showing.
    bool PaneShown() const;
    void ShowPane(bool shown);

    const grouppane::PaneDockRules& Rules() const { return m_rules; }
    QAbstractButton* PinButton() const;
    QAbstractButton* FloatButton() const;
    QAbstractButton* CloseButton() const;
    // The tab on the window's edge and the pane opened over the view.
    QAbstractButton* Tab() const;
    QFrame* Overlay() const { return m_overlay; }
    QAbstractButton* OverlayPinButton() const;
    QAbstractButton* OverlayCloseButton() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class TitleBar;
    class EdgeTab;

    void OnPin();
    void OnTab();
    void OnOverlayClose();
    // Puts every part where the rules say: dock, tab, overlay, contents, pin.
    void Apply();
    void DockOnSide();
    void LayOutOverlay();
    void WatchClicks(bool watch);
    // A docked pane never leaves the view narrower than it may be: however wide the
    // profile, the window or a drag of the edge made it.
    void QueueKeepViewRoom();
    void KeepViewRoom();
    void Store();
    QWidget* Content() const { return m_content; }

    QMainWindow* m_window;
    grouppane::PaneDockRules m_rules;
    tessara::IProfile* m_profile = nullptr;
    QPointer<QWidget> m_content;
    TitleBar* m_title = nullptr;
    QToolBar* m_tabBar = nullptr;
    EdgeTab* m_tab = nullptr;
    QFrame* m_overlay = nullptr;
    TitleBar* m_overlayTitle = nullptr;
    QVBoxLayout* m_overlayLayout = nullptr;
    QPointer<QWidget> m_watchedCentre;
    bool m_applying = false;
    bool m_watchingClicks = false;
    bool m_keepRoomQueued = false;
};
