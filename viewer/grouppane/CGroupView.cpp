#include "viewer/grouppane/CGroupView.h"

#include "outside/CModelDataMng.h"
#include "platform/MessageBox.h"
#include "platform/PlainText.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/GroupRegistration.h"
#include "viewer/commands/SceneCounters.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/dialogs/CColorButton.h"
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/dialogs/ColorRef.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/grouppane/CGroupPropDlg.h"
#include "viewer/grouppane/CGroupRenameDlg.h"
#include "viewer/grouppane/GroupChecks.h"
#include "viewer/grouppane/GroupEdits.h"
#include "viewer/grouppane/GroupImages.h"
#include "viewer/render/CModelViewerView.h"
#include "viewer/render/FrameLink.h"
#include "viewer/render/LongWorkGuard.h"
#include "viewer/render/ShellHooks.h"
#include "viewer/render/WorkInputFilter.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>
#include <mutex>
#include <utility>
#include <set>

using grouptree::NodeKey;
using grouptree::NodeKind;

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kSlotRole = Qt::UserRole + 2;
constexpr int kCheckedRole = Qt::UserRole + 3;

// The pane commands' prompts: the status bar's line, then the short tip.
struct CommandPrompt {
    unsigned id;
    const char* status;
    const char* tip;
};

constexpr CommandPrompt kPrompts[] = {
    {grouppane::kGroupDelete, "ツリーで選択されたグループを削除します。", "グループ削除"},
    {grouppane::kGroupDeleteAll, "全てのグループを削除します。", "グループ全削除"},
    {grouppane::kGroupRename, "ツリーで選択されたグループの名称を変更します。", "グループ名称変更"},
    {grouppane::kGroupShowAll, "全てのグループを表示状態に切り替えます。", "グループ全表示"},
    {grouppane::kGroupHideAll, "全てのグループを非表示状態に切り替えます。", "グループ全非表示"},
    {grouppane::kGroupCopy, "ツリーで選択されたグループを複製します。", "グループコピー"},
    {grouppane::kGroupProperty, "ツリーで選択されたグループのプロパティを編集します。", "グループプロパティ"},
};

// The application's style, with disabled menu items taking the pointer and the keys.
class DisabledItemsActiveStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

const CommandPrompt& PromptOf(unsigned id)
{
    for (const CommandPrompt& prompt : kPrompts)
        if (prompt.id == id)
            return prompt;
    return kPrompts[0];
}

struct PanelFill {
    bool group = false;
    std::string name, remark, element;
    COLORREF colour = 0;
};

} // namespace

CViewTree::CViewTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("groupTree");
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setUniformRowHeights(true);
}

CGroupToolBar::CGroupToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName("groupToolBar");
    setIconSize(QSize(16, 15));
    setMovable(false);
}

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent)
{
    // A name or remark shows as written, markup and all.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void CElidedLabel::SetFullText(const QString& text)
{
    m_full = text;
    setToolTip(PlainText::ToolTip(text));
    Elide();
}

QSize CElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize CElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide()
{
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, contentsRect().width());
    if (text() != shown)
        setText(shown);
}

CGroupInfoDlg::CGroupInfoDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName("groupInfo");
    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    // A long name or remark is cut in the panel, never widening the pane.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_name = new CElidedLabel(this);
    m_remark = new CElidedLabel(this);
    m_colour = new CColorButton(this);
    m_colour->setObjectName("groupColour");
    m_colour->setFixedSize(40, 18);
    m_element = new CElidedLabel(this);
    form->addRow("グループ名：", m_name);
    form->addRow("備考：", m_remark);
    form->addRow("グループ色：", m_colour);
    form->addRow("要素名：", m_element);
    // Clicked during long work, the button reaches the router, which queues its command.
    m_colour->setProperty(WorkInputFilter::kTakesInput, true);
    connect(m_colour, &CColorButton::clicked, this, &CGroupInfoDlg::ColourPressed);
    Clear();
}

void CGroupInfoDlg::ShowGroup(const std::string& name, const std::string& remark, COLORREF colourRef, const std::string& element)
{
    m_shownColour = colourRef;
    m_colour->setEnabled(true);
    m_name->SetFullText(QString::fromStdString(name));
    m_remark->SetFullText(QString::fromStdString(remark));
    m_element->SetFullText(QString::fromStdString(element));
    m_colour->SetColor(colourRef);
}

void CGroupInfoDlg::Clear()
{
    m_name->SetFullText({});
    m_remark->SetFullText({});
    m_element->SetFullText({});
    m_colour->setEnabled(false);
    // No group shown: the swatch takes the button face.
    m_shownColour = ColorRef::FromQColor(m_colour->palette().color(QPalette::Button));
    m_colour->SetColor(m_shownColour);
}

QString CGroupInfoDlg::NameText() const { return m_name->FullText(); }
QString CGroupInfoDlg::RemarkText() const { return m_remark->FullText(); }
QString CGroupInfoDlg::ElementText() const { return m_element->FullText(); }
bool CGroupInfoDlg::ColourEnabled() const { return m_colour->isEnabled(); }
QWidget* CGroupInfoDlg::ColourButton() const { return m_colour; }

QIcon CGroupView::ImageOf(int image) const
{
    return image >= 0 && static_cast<std::size_t>(image) < m_images.size() ? m_images[static_cast<std::size_t>(image)] : QIcon();
}

CGroupView::CGroupView(ViewFinder activeView, QWidget* parent) : QWidget(parent), m_activeView(std::move(activeView))
{
    setObjectName("groupView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int depth = QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->depth() : 32;
    m_images = grouppane::ImageList(grouppane::TreeImageBitmap(depth));
    const std::vector<QIcon> buttons = grouppane::ImageList(grouppane::ToolBarImageBitmap(depth));
    m_toolBar = new CGroupToolBar(this);
    // Pressed during long work, its buttons reach the router, which queues them.
    m_toolBar->setProperty(WorkInputFilter::kTakesInput, true);
    const std::pair<unsigned, QIcon> toolButtons[] = {{grouppane::kGroupShowAll, buttons[0]}, {grouppane::kGroupHideAll, buttons[1]}};
    for (const auto& [id, icon] : toolButtons) {
        const CommandPrompt& prompt = PromptOf(id);
        QAction* action = m_toolBar->addAction(icon, QString::fromUtf8(prompt.tip));
        action->setStatusTip(QString::fromUtf8(prompt.status));
        connect(action, &QAction::triggered, this, [this, id = id] { Press(id); });
    }
    m_info = new CGroupInfoDlg(this);
    m_tree = new CViewTree(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_info);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemChanged, this, &CGroupView::OnItemChanged);
    // Its boxes start commands that long work holding the view cannot take.
    m_tree->setProperty(WorkInputFilter::kRefusedText, QString::fromUtf8(grouppane::kTreeRefused));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelChanged(); });
    connect(m_info, &CGroupInfoDlg::ColourPressed, this, [this] { PressColour(); });
    m_info->ColourButton()->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(m_tree->viewport()->mapToGlobal(pos)); });
    // The root is there from the start.
    CModelDataMng empty;
    RebuildTree(empty);
}

CGroupView::~CGroupView()
{
    if (m_hooksInstalled) {
        ShellHooks::Instance().refreshGroupTree = nullptr;
        ShellHooks::Instance().removeGroupTreeItems = nullptr;
        ShellHooks::Instance().sceneSeen = nullptr;
    }
}

void CGroupView::InstallHooks()
{
    m_hooksInstalled = true;
    // The view calls these with its lock held (a frame's start or a command's span).
    ShellHooks::Instance().refreshGroupTree = [this] {
        if (CModelViewerView* view = m_activeView ? m_activeView() : nullptr)
            RebuildLocked(*view);
    };
    ShellHooks::Instance().removeGroupTreeItems = [this](const std::vector<std::int64_t>& groups) {
        if (CModelViewerView* view = m_activeView ? m_activeView() : nullptr)
            if (view->ViewMutex().HeldByThisThread())
                RemoveGroupTreeItems(view->ModelStore(), groups);
    };
    // The panel on screen now shows the selected node, whatever it showed before.
    ShellHooks::Instance().sceneSeen = [this] { m_panelSeenKey = SelectedKey(); };
}

void CGroupView::RebuildLocked(CModelViewerView& view)
{
    std::unique_lock lock(view.ViewMutex(), std::defer_lock);
    if (!view.ViewMutex().HeldByThisThread() && !lock.try_lock())
        return;
    RebuildTreeHeld(view);
}

void CGroupView::RebuildTreeHeld(CModelViewerView& view)
{
    RebuildTree(view.ModelStore());
    m_treeHostLoads = view.ConfirmScene().hostLoads;
}

CGroupView::MapKey CGroupView::ToMap(const NodeKey& key) { return {static_cast<int>(key.kind), key.group, key.slot}; }

NodeKey CGroupView::KeyOf(const QTreeWidgetItem* item)
{
    return NodeKey{static_cast<NodeKind>(item->data(0, kKindRole).toInt()), item->data(0, kGroupRole).toULongLong(),
                   item->data(0, kSlotRole).toInt()};
}

QTreeWidgetItem* CGroupView::ItemOf(const NodeKey& key) const
{
    const auto it = m_items.find(ToMap(key));
    return it == m_items.end() ? nullptr : it->second;
}

void CGroupView::SetChecked(QTreeWidgetItem* item, bool checked)
{
    const QSignalBlocker block(m_tree);
    item->setData(0, kCheckedRole, checked);
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // A new item has no box at all (it reads as unchecked): it gets one in either state.
    if (!item->data(0, Qt::CheckStateRole).isValid() || item->checkState(0) != state)
        item->setCheckState(0, state);
}

void CGroupView::RebuildTree(CModelDataMng& store)
{
    const std::vector<grouptree::PlanNode> plan = grouptree::PlanTree(store);
    std::map<std::uint64_t, COLORREF> colours;
    for (const auto& g : store.m_groups)
        if (g)
            colours[grouptree::PeekGroupId(*g)] = g->m_nColor;

    const QSignalBlocker block(m_tree);
    std::set<MapKey> planned;
    for (const grouptree::PlanNode& node : plan)
        planned.insert(ToMap(node.key));
    // The gone items leave first, so the nodes that stay keep their places and
    // with them their open state.
    const Dropped dropped = DropGoneItems(planned);
    std::map<MapKey, int> nextChild;  // per parent: position of the next child
    bool structureChanged = dropped.any;
    for (const grouptree::PlanNode& node : plan) {
        const MapKey key = ToMap(node.key);
        const bool isRoot = node.key.kind == NodeKind::Root;
        QTreeWidgetItem* parent = isRoot ? nullptr : ItemOf(node.parent);
        const int position = isRoot ? 0 : nextChild[ToMap(node.parent)]++;
        QTreeWidgetItem* item = ItemOf(node.key);
        const bool inserted = item == nullptr;
        if (inserted) {
            item = new QTreeWidgetItem;
            item->setData(0, kKindRole, static_cast<int>(node.key.kind));
            item->setData(0, kGroupRole, QVariant::fromValue<qulonglong>(node.key.group));
            item->setData(0, kSlotRole, node.key.slot);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setIcon(0, ImageOf(node.image));
            if (node.bold) {
                QFont font = item->font(0);
                font.setBold(true);
                item->setFont(0, font);
            }
            if (isRoot)
                m_tree->insertTopLevelItem(0, item);
            else
                parent->insertChild(position, item);
            m_items[key] = item;
            structureChanged = true;
        } else if (!isRoot && parent->indexOfChild(item) != position) {
            MoveChild(parent, item, position);
        }
        // The tree cuts a long name at its edge; the tooltip holds all of it.
        const QString text = QString::fromStdString(node.text);
        if (item->text(0) != text) {
            item->setText(0, text);
            item->setToolTip(0, PlainText::ToolTip(text));
        }
        if (node.key.kind == NodeKind::Group) {
            const QColor colour = ColorRef::ToQColor(colours[node.key.group]);
            if (item->data(0, Qt::DecorationRole).value<QIcon>().cacheKey() == 0 || item->data(0, Qt::UserRole + 4).value<QColor>() != colour) {
                item->setIcon(0, grouppane::GroupImageWithSwatch(ImageOf(node.image), colour));
                item->setData(0, Qt::UserRole + 4, colour);
            }
        }
        SetChecked(item, node.checked);
        if (inserted) {
            // A node whose data was read again comes back as the user left it.
            const auto kept = m_openBeforeRemoval.find(key);
            if (kept != m_openBeforeRemoval.end())
                item->setExpanded(kept->second);
            else if (!isRoot && node.parent.kind == NodeKind::Root)
                item->setExpanded(true);
        }
    }
    m_openBeforeRemoval.clear();
    if (structureChanged)
        m_tree->topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem* selected = nullptr;
    if (m_selectionBeforeRemoval)
        if (const auto kept = m_items.find(*m_selectionBeforeRemoval); kept != m_items.end())
            selected = kept->second;
    m_selectionBeforeRemoval.reset();
    if (selected == nullptr)
        selected = dropped.neighbour;
    if (selected != nullptr) {
        m_tree->setCurrentItem(selected);
        OnTreeSelChanged();
    } else if (dropped.selection) {
        m_info->Clear();
    }
}

CGroupView::Dropped CGroupView::DropGoneItems(const std::set<MapKey>& planned)
{
    Dropped dropped;
    std::set<QTreeWidgetItem*> gone;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (planned.count(it->first) == 0) {
            gone.insert(it->second);
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    // The outermost go, taking their children; found before any is deleted.
    std::vector<QTreeWidgetItem*> outermost;
    for (QTreeWidgetItem* item : gone)
        if (gone.count(item->parent()) == 0)
            outermost.push_back(item);
    // The selection moves to the nearest node that stays beside the deleted one:
    // the next sibling, else the one before, else its parent.
    QTreeWidgetItem* selectedGone = m_tree->currentItem();
    while (selectedGone != nullptr && gone.count(selectedGone) != 0 && gone.count(selectedGone->parent()) != 0)
        selectedGone = selectedGone->parent();
    dropped.any = !gone.empty();
    dropped.selection = selectedGone != nullptr && gone.count(selectedGone) != 0;
    if (dropped.selection) {
        if (QTreeWidgetItem* parent = selectedGone->parent()) {
            QTreeWidgetItem*& next = dropped.neighbour;
            const int at = parent->indexOfChild(selectedGone);
            for (int i = at + 1; next == nullptr && i < parent->childCount(); ++i)
                if (gone.count(parent->child(i)) == 0)
                    next = parent->child(i);
            for (int i = at - 1; next == nullptr && i >= 0; --i)
                if (gone.count(parent->child(i)) == 0)
                    next = parent->child(i);
            if (next == nullptr)
                next = parent;
        }
    }
    for (QTreeWidgetItem* item : outermost)
        delete item;
    return dropped;
}

void CGroupView::MoveChild(QTreeWidgetItem* parent, QTreeWidgetItem* item, int position)
{
    // Taking an item out of the tree forgets which of its branches were open.
    std::vector<std::pair<QTreeWidgetItem*, bool>> open;
    std::vector<QTreeWidgetItem*> walk{item};
    while (!walk.empty()) {
        QTreeWidgetItem* at = walk.back();
        walk.pop_back();
        open.emplace_back(at, at->isExpanded());
        for (int i = 0; i < at->childCount(); ++i)
            walk.push_back(at->child(i));
    }
    parent->removeChild(item);
    parent->insertChild(position, item);
    for (const auto& [at, expanded] : open)
        at->setExpanded(expanded);
}

void CGroupView::RemoveGroupTreeItems(CModelDataMng& store, const std::vector<std::int64_t>& groups)
{
    const QSignalBlocker block(m_tree);
    // The tree moves the selection on as items go: the user's is the one before.
    const std::optional<NodeKey> selected = SelectedKey();
    for (std::int64_t i : groups) {
        CPCloudMng* g = store.GetGroup(i);
        if (g == nullptr || grouptree::PeekGroupId(*g) == 0)
            continue;
        const std::uint64_t id = grouptree::PeekGroupId(*g);
        for (NodeKind kind : {NodeKind::GroupPoints, NodeKind::GroupTin, NodeKind::Group}) {
            const auto it = m_items.find(ToMap(NodeKey{kind, id, 0}));
            if (it == m_items.end())
                continue;
            // The group stays: when its data is read again (an undo, a filter),
            // its nodes come back open or closed and selected as they were.
            m_openBeforeRemoval[it->first] = it->second->isExpanded();
            if (selected && ToMap(*selected) == it->first) {
                m_selectionBeforeRemoval = it->first;
                m_info->Clear();
            }
            delete it->second;  // children before their group
            m_items.erase(it);
        }
    }
}

std::optional<NodeKey> CGroupView::SelectedKey() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr)
        return std::nullopt;
    return KeyOf(item);
}

void CGroupView::SelectNode(const NodeKey& key)
{
    if (QTreeWidgetItem* item = ItemOf(key)) {
        m_tree->setCurrentItem(item);
        OnTreeSelChanged();
    }
}

void CGroupView::OnTreeSelChanged()
{
    const std::optional<NodeKey> key = SelectedKey();
    if (SceneSeen()) m_panelSeenKey = key;
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    if (!key || view == nullptr ||
        (key->kind != NodeKind::Group && key->kind != NodeKind::GroupPoints && key->kind != NodeKind::GroupTin)) {
        m_info->Clear();
        return;
    }
    const PanelFill fill = view->ReadStore(
        [&](CModelDataMng& store) {
            PanelFill f;
            const CPCloudMng* g = store.GetGroup(grouptree::FindGroup(store, key->group));
            if (g == nullptr)
                return f;
            f.group = true;
            f.name = grouping::DisplayName(*g);  // as the tree and 名称変更 name it
            f.remark = g->m_memo;
            f.colour = g->m_nColor;
            if (key->kind == NodeKind::GroupPoints)
                f.element = "点 (" + FormatThousands(g->GetCloudPointSize()) + ")";
            else if (key->kind == NodeKind::GroupTin)
                f.element = "TIN (" + FormatThousands(g->GetTriangleCount()) + ")";
            return f;
        },
        PanelFill{});
    if (fill.group)
        m_info->ShowGroup(fill.name, fill.remark, fill.colour, fill.element);
    else
        m_info->Clear();
}

void CGroupView::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0 || item == nullptr)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    if (item->data(0, kCheckedRole).toBool() == checked)
        return;  // not the box
    item->setData(0, kCheckedRole, checked);
    m_tree->setCurrentItem(item);
    // Handled once the click is over: the handler may rebuild the tree, and the item
    // that signalled must not be deleted under its own signal. The key is looked up
    // again then. The change is a command: while the viewer is busy it waits its turn,
    // the box showing the state asked for.
    const NodeKey key = KeyOf(item);
    QMetaObject::invokeMethod(
        this,
        [this, key, checked] {
            m_pendingChecks.emplace_back(key, checked);
            Press(grouppane::kGroupCheck);
        },
        Qt::QueuedConnection);
}

void CGroupView::OnTreeCheckChanged(const NodeKey& key, bool checked)
{
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    if (view == nullptr)
        return;
    grouptree::CheckOutcome outcome;
    view->CancelRefinement();
    {
        std::unique_lock lock(view->ViewMutex());
        ViewSettings& settings = view->Settings();
        grouptree::CheckView cv;
        cv.pointColorMode = view->m_pointColourMode;
        cv.tinPictureMode = settings.tinPictureMode;
        cv.cadSwitch = settings.cadSwitch != 0;
        cv.partSwitch = settings.partSwitch != 0;
        const CModelDataMng& store = view->ModelStore();
        for (std::int64_t i : view->BuffersState().selectedCadElements)
            if (i >= 0 && static_cast<std::size_t>(i) < store.m_elmList.size())
                cv.selectedCadKinds.push_back(store.m_elmList[static_cast<std::size_t>(i)].m_nKind);
        outcome = grouptree::ApplyCheck(view->ModelStore(), key, checked, cv);
        view->m_pointColourMode = static_cast<short>(cv.pointColorMode);
        settings.tinPictureMode = cv.tinPictureMode;
        settings.cadSwitch = cv.cadSwitch ? 1 : 0;
        settings.partSwitch = cv.partSwitch ? 1 : 0;
        if (outcome.clearPicked)
            view->ClearPickedList();
        if (outcome.clearCadSelection)
            view->ClearSelection();
    }
    for (const NodeKey& parent : outcome.alsoChecked)
        if (QTreeWidgetItem* item = ItemOf(parent))
            SetChecked(item, true);
    // A tree filled again while the change waited shows the state it had before.
    if (outcome.applied)
        if (QTreeWidgetItem* item = ItemOf(key))
            SetChecked(item, checked);
    if (!outcome.applied)
        RebuildLocked(*view);  // the object went meanwhile: show what is there
    view->InvalidateScene();
    UpdateLegends(*view);
    RefreshViewAfterGroupEdit(*view);
}

void CGroupView::SetAllChecks(bool shown)
{
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    if (view == nullptr)
        return;
    view->CancelRefinement();
    {
        std::unique_lock lock(view->ViewMutex());
        grouptree::SetAllFlags(view->ModelStore(), shown);
        // Boxes of every node, collapsed branches included, follow the flags.
        RebuildTreeHeld(*view);
    }
    view->InvalidateScene();
    if (!shown)
        view->ClearPickedList();
    UpdateLegends(*view);
    RefreshViewAfterGroupEdit(*view);
}

void CGroupView::OnGroupDelete(const NodeKey& pressed)
{
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    const std::optional<NodeKey> key = pressed;
    if (view == nullptr)
        return;
    if (key->kind == NodeKind::Root) {
        view->DeleteAllData();
        UpdateLegends(*view);
        RefreshViewAfterGroupEdit(*view);
        return;
    }
    // The node is the one of the scene the tree shows; the user confirms it below.
    const CModelViewerView::ConfirmedScene confirmed{m_treeHostLoads};
    if (tessara::MessageBox(grouppane::kDeleteQuestion, tessara::kDefaultMessageCaption,
                            tessara::MB_YESNO | tessara::MB_ICONSTOP, this) != tessara::IDYES) {
        m_tree->setFocus();
        return;
    }
    const std::optional<std::uint16_t> flags = grouptree::DeleteSnapshotFlags(key->kind);
    if (!flags)
        return;
    FrameLink* frame = FrameLink::Main();
    if (frame != nullptr)
        frame->SetStatusText(grouppane::kPleaseWait);
    view->CancelRefinement();
    // The confirmed node's data goes, unless a host load came since the tree was
    // built (it may have replaced that data, and the highlight may have moved):
    // then nothing changes. A node whose data was empty keeps no step.
    grouptree::DeleteWork work;
    const CModelViewerView::ConfirmedAct acted = view->ActOnConfirmed(confirmed, *flags, [&](const std::string&) {
        CModelDataMng& store = view->ModelStore();
        const std::int64_t before = grouptree::StoredItems(store);
        work = grouptree::DeleteNodeData(store, *key);
        if (work.clearPickBuckets)
            view->ClearPickBuckets();
        if (work.rebuildPickCache)
            view->RebuildPickCache();
        if (work.clearSelection)
            view->ClearSelection();
        return grouptree::StoredItems(store) != before;
    });
    if (frame != nullptr)
        frame->SetStatusText(acted == CModelViewerView::ConfirmedAct::Done ? grouppane::kDeleteDone : "");
    if (acted == CModelViewerView::ConfirmedAct::HostChanged)
        view->TellHostChangedMeanwhile();
    if (acted == CModelViewerView::ConfirmedAct::Done)
        view->InvalidateAllBuffers();
    RebuildLocked(*view);
    OnTreeSelChanged();
    view->InvalidateScene();
    UpdateLegends(*view);
    RefreshViewAfterGroupEdit(*view);
}

void CGroupView::OnGroupDeleteAll()
{
    if (CModelViewerView* view = m_activeView ? m_activeView() : nullptr)
        view->DeleteAllData();
}

void CGroupView::OnGroupCopy(const NodeKey& pressed)
{
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    if (view == nullptr)
        return;
    const std::optional<NodeKey> key = pressed;
    view->CancelRefinement();
    {
        std::unique_lock lock(view->ViewMutex());
        CModelDataMng& store = view->ModelStore();
        if (key && key->kind == NodeKind::Group) {
            const std::int64_t i = grouptree::FindGroup(store, key->group);
            if (i >= 0 && grouptree::CopyCloudGroup(store, i) >= 0) {
                m_info->Clear();
                view->InvalidateAllBuffers();
                RebuildTreeHeld(*view);
            }
        }
    }
    OnTreeSelChanged();
    view->InvalidateScene();
    RefreshViewAfterGroupEdit(*view);
}

void CGroupView::EditGroup(bool properties, const NodeKey& pressed)
{
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    if (view == nullptr)
        return;
    const std::optional<NodeKey> key = pressed;
    if (!key || key->kind != NodeKind::Group) {
        RefreshViewAfterGroupEdit(*view);
        return;
    }
    struct Copy {
        bool found = false, busy = false;
        CGroupPropDlg::Values values;
    };
    Copy busy;
    busy.busy = true;
    CModelViewerView::ConfirmedScene confirmed;
    const Copy copy = view->ReadStore(
        [&](CModelDataMng& store) {
            confirmed = view->ConfirmScene();
            Copy c;
            const CPCloudMng* g = store.GetGroup(grouptree::FindGroup(store, key->group));
            if (g == nullptr)
                return c;
            c.found = true;
            c.values.name = grouping::DisplayName(*g);
            c.values.remark = g->m_memo;
            c.values.colour = g->m_nColor;
            c.values.otherNames = grouptree::OtherDisplayNames(store, key->group);
            return c;
        },
        busy);
    if (copy.busy) {
        tessara::MessageBox(filetexts::kBusy, tessara::kDefaultMessageCaption, tessara::MB_ICONHAND, this);
        return;
    }
    if (!copy.found)
        return;
    CGroupPropDlg::Values values = copy.values;
    int answer = 0;
    if (properties) {
        answer = tessara::RunDialog<CGroupPropDlg>(this, values);
    } else {
        CGroupRenameDlg::Values rename{values.name, values.otherNames};
        answer = tessara::RunDialog<CGroupRenameDlg>(nullptr, rename);
        values.name = rename.name;
    }
    if (answer != tessara::IDOK) {
        RefreshViewAfterGroupEdit(*view);
        return;
    }
    std::string problem;
    view->CancelRefinement();
    // The group the user edited, by its id: still there, it takes the edit even
    // after a host load; replaced by a load meanwhile, nothing changes and the user
    // is told.
    bool replaced = false;
    {
        std::unique_lock lock(view->ViewMutex());
        CModelDataMng& store = view->ModelStore();
        CPCloudMng* g = store.GetGroup(grouptree::FindGroup(store, key->group));
        replaced = g == nullptr && view->HostChangedSince(confirmed);
        if (g != nullptr) {
            // Other groups may have changed while the dialog was open. A name the
            // user did not edit stays as it is, however long.
            const bool nameKept = values.name == copy.values.name;
            const grouptree::NameCheck check =
                nameKept ? grouptree::NameCheck{} : grouptree::CheckGroupName(store, key->group, values.name);
            if (!check.problem.empty()) {
                problem = check.problem;
            } else {
                if (!nameKept) {
                    g->m_name = check.name;
                    g->m_nNameNumber = 0;
                }
                if (properties) {
                    g->m_memo = values.remark;
                    g->m_nColor = values.colour;
                    view->InvalidateAllBuffers();
                    // Point buffers keep their colours until a recolour is asked for.
                    view->BuffersState().recolourRequested = 1;
                }
                RebuildTreeHeld(*view);
            }
        }
    }
    if (replaced)
        view->TellHostChangedMeanwhile();
    if (!problem.empty())
        tessara::MessageBox(problem, tessara::kDefaultMessageCaption, tessara::MB_ICONHAND, this);
    OnTreeSelChanged();
    RefreshViewAfterGroupEdit(*view);
}

void CGroupView::AskGroupColour(const NodeKey& key)
{
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    if (view == nullptr)
        return;
    // The dialog starts from the group's colour as it is now, the panel's when the
    // store is busy and the panel shows that node.
    const std::optional<COLORREF> stored = view->ReadStore(
        [&](CModelDataMng& store) -> std::optional<COLORREF> {
            const CPCloudMng* g = store.GetGroup(grouptree::FindGroup(store, key.group));
            return g == nullptr ? std::nullopt : std::optional<COLORREF>(g->m_nColor);
        },
        std::optional<COLORREF>());
    const std::optional<NodeKey> selected = SelectedKey();
    const COLORREF start = stored ? *stored : selected && ToMap(*selected) == ToMap(key) ? m_info->ShownColour() : 0;
    m_colourKey = key;
    m_colourHostLoads = view->ConfirmScene().hostLoads;
    const std::optional<COLORREF> chosen = ChooseColor(start, m_info);
    if (!chosen) {
        m_colourKey.reset();
        return;
    }
    OnGroupColorChanged(*chosen);
    OnTreeSelChanged();  // the panel shows the node selected now, in its colour
}

void CGroupView::OnGroupColorChanged(COLORREF colour)
{
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    if (view == nullptr)
        return;
    // The group of the node shown when the dialog opened, by its id (a host load
    // meanwhile may have moved the pane's selection); without that note, the node
    // selected now.
    const CModelViewerView::ConfirmedScene confirmed =
        m_colourKey ? CModelViewerView::ConfirmedScene{m_colourHostLoads} : view->ConfirmScene();
    const std::optional<NodeKey> key = m_colourKey ? m_colourKey : SelectedKey();
    m_colourKey.reset();
    bool replaced = false;
    if (key && (key->kind == NodeKind::Group || key->kind == NodeKind::GroupPoints || key->kind == NodeKind::GroupTin)) {
        view->CancelRefinement();
        std::unique_lock lock(view->ViewMutex());
        CModelDataMng& store = view->ModelStore();
        if (CPCloudMng* g = store.GetGroup(grouptree::FindGroup(store, key->group))) {
            g->m_nColor = colour;
            view->InvalidateAllBuffers();
            // Point buffers keep their colours until a recolour is asked for.
            view->BuffersState().recolourRequested = 1;
            RebuildTreeHeld(*view);
        } else {
            replaced = view->HostChangedSince(confirmed);
        }
    }
    if (replaced) {
        view->TellHostChangedMeanwhile();
        OnTreeSelChanged();  // the panel shows the node selected now
    }
    RefreshViewAfterGroupEdit(*view);
}

void CGroupView::ShowContextMenu(const QPoint& globalPos)
{
    // A disabled item lights up under the pointer and the keys as the others do
    // and shows its prompt; choosing it does nothing.
    DisabledItemsActiveStyle style;
    QMenu menu(this);
    menu.setStyle(&style);
    menu.setTitle("グループ一覧");
    // The items belong to the pane, so the prompt of the item under the cursor goes
    // up to the main window's status bar.
    std::vector<std::unique_ptr<QAction>> items;
    const auto item = [&](const char* text, unsigned id) {
        items.push_back(std::make_unique<QAction>(QString::fromUtf8(text), this));
        QAction* action = items.back().get();
        action->setProperty("commandId", id);
        action->setStatusTip(QString::fromUtf8(PromptOf(id).status));
        action->setEnabled(IsCommandEnabled(id).value_or(false));
        menu.addAction(action);
    };
    item("削除", grouppane::kGroupDelete);
    item("全て削除", grouppane::kGroupDeleteAll);
    menu.addSeparator();
    item("点群を複製", grouppane::kGroupCopy);
    menu.addSeparator();
    item("名称変更", grouppane::kGroupRename);
    item("グループプロパティ", grouppane::kGroupProperty);
    menu.addSeparator();
    item("全て表示", grouppane::kGroupShowAll);
    item("全て非表示", grouppane::kGroupHideAll);
    QAction* chosen = menu.exec(globalPos);
    // The prompt goes with the menu, before the command writes its own texts.
    QStatusTipEvent cleared{QString()};
    QCoreApplication::sendEvent(this, &cleared);
    if (chosen != nullptr)
        Press(chosen->property("commandId").toUInt());
}

void CGroupView::Press(unsigned id)
{
    // The frame runs the command through its router, as it runs the ribbon's: after
    // the command or work running now. A node command takes its node with it: the
    // one selected now, which the user pressed on (a right click selects it).
    if (TakesNode(id, std::nullopt)) {
        PressNode(id, SelectedKey());
        return;
    }
    FrameLink* frame = FrameLink::Main();
    if (frame != nullptr && frame->PressCommand(id)) return;
    OnCommand(id);
}

void CGroupView::PressNode(unsigned id, const std::optional<NodeKey>& key)
{
    PressAct act = [this, id, key] { return RunOnNode(id, key); };
    if (FrameLink* frame = FrameLink::Main(); frame != nullptr && frame->PressOn(id, act)) return;
    act();
}

void CGroupView::PressColour()
{
    PressNode(grouppane::kGroupColour, SceneSeen() ? SelectedKey() : m_panelSeenKey);
}

bool CGroupView::SceneSeen() const
{
    const CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    return view == nullptr || !view->SceneReplacedSince(view->SceneShown());
}

bool CGroupView::eventFilter(QObject* watched, QEvent* event)
{
    // A load has emptied the panel but its picture is not on screen yet: the user
    // clicked グループ色 as it stood before, on the node it showed. The disabled
    // button would drop the click without a word.
    QWidget* button = m_info->ColourButton();
    if (watched == button && !button->isEnabled() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Work on this thread (a filter) has taken the panel's group out of the tree
        // while it runs, and the button stands disabled: a click on it is refused in
        // words, as one in the tree is, not dropped without one.
        if (mouse->button() == Qt::LeftButton && m_selectionBeforeRemoval && LongWorkGuard::OtherWorkOnThisThread()) {
            if (event->type() == QEvent::MouseButtonPress)
                if (FrameLink* frame = FrameLink::Main())
                    frame->TellPressNotRun(grouppane::kGroupColour, PressTurn::Refused);
            return true;
        }
        if (mouse->button() == Qt::LeftButton && !SceneSeen() &&
            TakesNode(grouppane::kGroupColour, m_panelSeenKey).value_or(false)) {
            if (event->type() == QEvent::MouseButtonRelease && button->rect().contains(mouse->position().toPoint()))
                PressColour();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<bool> CGroupView::TakesNode(unsigned id, const std::optional<NodeKey>& key)
{
    const bool group = key && key->kind == NodeKind::Group;
    switch (id) {
    case grouppane::kGroupDelete: return key.has_value();
    case grouppane::kGroupRename:
    case grouppane::kGroupCopy:
    case grouppane::kGroupProperty: return group;
    case grouppane::kGroupColour:
        return group || (key && (key->kind == NodeKind::GroupPoints || key->kind == NodeKind::GroupTin));
    default: return std::nullopt;
    }
}

bool CGroupView::NodeStillThere(const NodeKey& key) const
{
    if (key.kind == NodeKind::Root)
        return true;
    if (ItemOf(key) == nullptr)
        return false;
    if (key.kind != NodeKind::Group && key.kind != NodeKind::GroupPoints && key.kind != NodeKind::GroupTin)
        return true;
    // The tree may not show a load yet; the store tells (busy: the tree's word holds).
    CModelViewerView* view = m_activeView ? m_activeView() : nullptr;
    return view == nullptr ||
           view->ReadStore([&](CModelDataMng& store) { return grouptree::FindGroup(store, key.group) >= 0; }, true);
}

PressTurn CGroupView::RunOnNode(unsigned id, const std::optional<NodeKey>& key)
{
    if (!TakesNode(id, key).value_or(false))
        return PressTurn::Disabled;
    if (!NodeStillThere(*key))
        return PressTurn::TargetGone;
    // The pane shows the node the command acts on: another may have been selected
    // while the press waited, and the command's question speaks of the selected group.
    if (SelectedKey() != key)
        SelectNode(*key);
    switch (id) {
    case grouppane::kGroupDelete: OnGroupDelete(*key); break;
    case grouppane::kGroupCopy: OnGroupCopy(*key); break;
    case grouppane::kGroupRename: EditGroup(false, *key); break;
    case grouppane::kGroupProperty: EditGroup(true, *key); break;
    case grouppane::kGroupColour: AskGroupColour(*key); break;
    default: return PressTurn::Disabled;
    }
    return PressTurn::Ran;
}

void CGroupView::UpdateLegends(CModelViewerView& view)
{
    view.InvalidateLegends();
    // The slope legend stays only while slopes are drawn on a shown triangle; the
    // view's legend pass brings it up to date otherwise.
    const bool slopes = view.Settings().tinPictureMode == 2 &&
                        view.ReadStore([](CModelDataMng& store) { return CountShownTinTriangles(store) > 0; }, true);
    if (!slopes)
        if (const auto& close = ShellHooks::Instance().closeSlopeLegend)
            close();
}

void CGroupView::RefreshViewAfterGroupEdit(CModelViewerView& view)
{
    view.InvalidateScaleCaption();
    if (QWidget* top = window())
        top->update();
}

bool CGroupView::OnCommand(unsigned id)
{
    switch (id) {
    case grouppane::kGroupDelete:
    case grouppane::kGroupCopy:
    case grouppane::kGroupRename:
    case grouppane::kGroupProperty:
    case grouppane::kGroupColour: RunOnNode(id, SelectedKey()); return true;
    case grouppane::kGroupDeleteAll: OnGroupDeleteAll(); return true;
    case grouppane::kGroupShowAll: SetAllChecks(true); return true;
    case grouppane::kGroupHideAll: SetAllChecks(false); return true;
    case grouppane::kGroupCheck:
        if (!m_pendingChecks.empty()) {
            const auto [key, checked] = m_pendingChecks.front();
            m_pendingChecks.pop_front();
            OnTreeCheckChanged(key, checked);
        }
        return true;
    default: return false;
    }
}

std::optional<bool> CGroupView::IsCommandEnabled(unsigned id) const
{
    const std::optional<NodeKey> key = SelectedKey();
    switch (id) {
    case grouppane::kGroupDelete:
    case grouppane::kGroupRename:
    case grouppane::kGroupCopy:
    case grouppane::kGroupProperty: return TakesNode(id, key);
    case grouppane::kGroupDeleteAll:
    case grouppane::kGroupShowAll:
    case grouppane::kGroupHideAll: return true;
    case grouppane::kGroupColour: return m_info->ColourEnabled();
    case grouppane::kGroupCheck: return !m_pendingChecks.empty();
    default: return std::nullopt;
    }
}
