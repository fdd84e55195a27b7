#pragma once

// The group pane: a tree of everything the scene holds with a show check box per
// node, a small info panel and the pane's commands. It never keeps the view: each
// action asks the frame for the active view and does nothing without one. Tree
// items carry node keys; the store is never told about items.

#include "outside/OutsideTypes.h"
#include "viewer/grouppane/GroupTreePlan.h"
#include "viewer/render/FrameLink.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class CModelViewerView;
class CColorButton;

namespace grouppane {
inline constexpr unsigned kPaneId = 35000;
inline constexpr unsigned kGroupDelete = 35006;
inline constexpr unsigned kGroupDeleteAll = 35007;
inline constexpr unsigned kGroupRename = 35008;
inline constexpr unsigned kGroupShowAll = 35009;
inline constexpr unsigned kGroupHideAll = 35010;
inline constexpr unsigned kGroupCopy = 35011;
inline constexpr unsigned kGroupProperty = 35015;
// The info panel's グループ色 button and a tree check box: commands of their own,
// so that a press while the viewer is busy waits its turn in the frame's queue.
inline constexpr unsigned kGroupColour = 35020;
inline constexpr unsigned kGroupCheck = 35021;
inline constexpr const char* kTreeRefused = "処理中のため、グループ一覧は操作できません。処理の終了後に操作してください。";
inline constexpr unsigned kShowGroupPane = 32831;
inline constexpr const char* kDeleteQuestion = "選択グループを削除してよろしいですか？";
inline constexpr const char* kPleaseWait = "しばらくお待ちください";
inline constexpr const char* kDeleteDone = "処理完了（選択グループ削除）";
} // namespace grouppane

// The tree of the pane.
class CViewTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CViewTree(QWidget* parent);
};

// The pane's toolbar: show all, hide all.
class CGroupToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CGroupToolBar(QWidget* parent);
};

// A one-line text that never asks the pane for more width than it has: a text
// longer than the room shows its start and "…", and the whole text as tooltip.
class CElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget* parent);
    void SetFullText(const QString& text);
    QString FullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    QString m_full;
};

// The info panel above the tree: name, remark, colour and element name of the
// selected group.
class CGroupInfoDlg : public QWidget {
    Q_OBJECT
public:
    explicit CGroupInfoDlg(QWidget* parent);
    void ShowGroup(const std::string& name, const std::string& remark, COLORREF colour, const std::string& element);
    void Clear();
    QString NameText() const;
    QString RemarkText() const;
    QString ElementText() const;
    bool ColourEnabled() const;
    QWidget* ColourButton() const;
    //! The colour the panel shows (the button face's while no group is shown).
    COLORREF ShownColour() const { return m_shownColour; }

signals:
    // グループ色 was clicked.
    void ColourPressed();

private:
    COLORREF m_shownColour = 0;
    CElidedLabel* m_name;
    CElidedLabel* m_remark;
    CElidedLabel* m_element;
    CColorButton* m_colour;
};

class CGroupView : public QWidget {
    Q_OBJECT
public:
    using ViewFinder = std::function<CModelViewerView*()>;
    CGroupView(ViewFinder activeView, QWidget* parent);
    ~CGroupView() override;

    // Brings the tree up to date with the store; the caller holds the view lock.
    void RebuildTree(CModelDataMng& store);
    // Forgets the items of these groups (store positions; the store is locked).
    void RemoveGroupTreeItems(CModelDataMng& store, const std::vector<std::int64_t>& groups);
    // Fills the view's group-tree hooks (and empties them again when destroyed).
    void InstallHooks();

    // The pane's commands; false for an id that is not the pane's.
    bool OnCommand(unsigned id);
    // Enabled state of a pane command; nullopt for other ids.
    std::optional<bool> IsCommandEnabled(unsigned id) const;

    CViewTree* Tree() const { return m_tree; }
    CGroupToolBar* ToolBar() const { return m_toolBar; }
    // The tree's images in the order of their indices (drawn, see GroupImages.h).
    const std::vector<QIcon>& Images() const { return m_images; }
    QIcon ImageOf(int image) const;
    CGroupInfoDlg* InfoPanel() const { return m_info; }
    // The item of a node, or null.
    QTreeWidgetItem* ItemOf(const grouptree::NodeKey& key) const;
    std::optional<grouptree::NodeKey> SelectedKey() const;
    // Selects the node's item and fills the info panel (a label click).
    void SelectNode(const grouptree::NodeKey& key);

    void OnTreeSelChanged();
    // A user's click that left the node's box at `checked`.
    void OnTreeCheckChanged(const grouptree::NodeKey& key, bool checked);
    void SetAllChecks(bool shown);
    // The node commands act on the node given (the one they were pressed on).
    void OnGroupDelete(const grouptree::NodeKey& key);
    void OnGroupDeleteAll();
    void OnGroupCopy(const grouptree::NodeKey& key);
    // Opens the colour dialog on the group of the node and recolours it (グループ色).
    void AskGroupColour(const grouptree::NodeKey& key);
    // Recolours the group of the node the colour dialog was opened on (after it
    // closed; without one, the node selected now), unless the host replaced it meanwhile.
    void OnGroupColorChanged(COLORREF colour);
    // The pane's context menu at a global position.
    void ShowContextMenu(const QPoint& globalPos);
    // A command of the pane's buttons or menu, run through the frame's router when
    // there is one (after the command or work running now), else here. A command
    // on a node carries the node selected at the press, and acts on it at its turn.
    void Press(unsigned id);
    // Runs a node command on the node it was pressed on: Disabled when the command
    // takes no such node, TargetGone when the node went before (nothing changes).
    PressTurn RunOnNode(unsigned id, const std::optional<grouptree::NodeKey>& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using MapKey = std::tuple<int, std::uint64_t, int>;
    static MapKey ToMap(const grouptree::NodeKey& key);
    // What went when the items of nodes not planned were deleted: any item, the
    // selected one, and the node that takes the selection then (or null).
    struct Dropped {
        bool any = false;
        bool selection = false;
        QTreeWidgetItem* neighbour = nullptr;
    };
    Dropped DropGoneItems(const std::set<MapKey>& planned);
    // Moves an item among its siblings, its branches left open or closed.
    static void MoveChild(QTreeWidgetItem* parent, QTreeWidgetItem* item, int position);
    static grouptree::NodeKey KeyOf(const QTreeWidgetItem* item);
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void SetChecked(QTreeWidgetItem* item, bool checked);
    void RefreshViewAfterGroupEdit(CModelViewerView& view);
    void UpdateLegends(CModelViewerView& view);
    // Rebuilds the tree under the view's lock (when it can have it without waiting
    // behind a long job, otherwise at the next frame).
    void RebuildLocked(CModelViewerView& view);
    // Rebuilds the tree with the view's lock held by the caller, and notes the
    // host loads of the scene it shows.
    void RebuildTreeHeld(CModelViewerView& view);
    // Rename (false) or properties (true): the dialog runs on copies without the
    // lock; the result is checked again and applied under it.
    void EditGroup(bool properties, const grouptree::NodeKey& key);
    // Whether the command takes the node (nullopt: not a node command).
    static std::optional<bool> TakesNode(unsigned id, const std::optional<grouptree::NodeKey>& key);
    // Whether the node is still in the tree and, for a group's node, the store.
    bool NodeStillThere(const grouptree::NodeKey& key) const;
    // A press of the command on the node, through the router when there is one.
    void PressNode(unsigned id, const std::optional<grouptree::NodeKey>& key);
    // グループ色 clicked on the info panel as the user saw it.
    void PressColour();
    // Whether the user has seen the scene the store holds: false from a load until
    // a frame of it is on screen (the pane shows it by then too).
    bool SceneSeen() const;

    ViewFinder m_activeView;
    // The node and the host loads counted when the info panel's colour dialog opened.
    std::optional<grouptree::NodeKey> m_colourKey;
    std::uint64_t m_colourHostLoads = 0;
    // Check boxes clicked, in order, each waiting for its kGroupCheck command.
    std::deque<std::pair<grouptree::NodeKey, bool>> m_pendingChecks;
    CGroupToolBar* m_toolBar;
    CGroupInfoDlg* m_info;
    CViewTree* m_tree;
    std::map<MapKey, QTreeWidgetItem*> m_items;
    // Open state and selection of group nodes taken out while their group's data
    // is read again; the next rebuild puts them back.
    std::map<MapKey, bool> m_openBeforeRemoval;
    std::optional<MapKey> m_selectionBeforeRemoval;
    std::vector<QIcon> m_images;
    bool m_hooksInstalled = false;
    // The view's count of host loads when the tree was last rebuilt: the scene whose
    // nodes the user picks from (CModelViewerView::ConfirmedScene).
    std::uint64_t m_treeHostLoads = 0;
    // The node whose group the info panel showed when the user last saw it: a load
    // clears the panel before its scene is on screen, and a click on グループ色 made
    // on the panel before then acts on this node (gone by then, it is named).
    std::optional<grouptree::NodeKey> m_panelSeenKey;
};
