/*
 * Tests for CGroupView, the tree pane that lists a model store's groups, point clouds, CAD layers
 * and part data with a visibility check box on each node. The fixture builds a pane over the
 * fixture's view, then each test fills the store with helpers and rebuilds the tree while holding
 * the view mutex. Tests then drive the pane through node selection, toggled check boxes, OnCommand
 * ids, scripted dialogs and queued message-box answers. They check store flags, view settings,
 * tree texts, the info panel and the pane's layout. Dialog and colour answers are queued on shared
 * services before the command that shows them.
 */
#include "viewer/grouppane/CGroupView.h"

#include "viewer/dialogs/ColorRef.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/ScriptedColorDialogs.h"
#include "viewer/grouppane/CGroupPropDlg.h"
#include "viewer/grouppane/CGroupRenameDlg.h"

#include "tests/viewer/commands/CommandViewFixture.h"
#include "tests/viewer/grouppane/GroupPaneTestData.h"
#include "tests/viewer/grouppane/TreeClicks.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/render/CModelViewerView.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <set>
#include <mutex>

using grouptree::NodeKey;
using grouptree::NodeKind;
using namespace grouppanetest;

namespace {

// Fixture that owns one pane per test; m_hasView decides whether the pane's view getter finds a
// view, so a test can take the view away mid-test.
class GroupViewTest : public CommandViewTest {
protected:
    void SetUp() override
    {
        CommandViewTest::SetUp();
        // The getter reads m_hasView on every call, not once here, so flipping the flag later
        // changes what the pane sees. The pane has no parent widget, so the fixture alone owns it.
        m_pane = std::make_unique<CGroupView>([this]() -> CModelViewerView* { return m_hasView ? &View() : nullptr; }, nullptr);
    }
    void TearDown() override
    {
        // The pane is destroyed before the base teardown because its getter captures this and
        // returns the fixture's view.
        m_pane.reset();
        CommandViewTest::TearDown();
    }
    void Rebuild()
    {
        // The tree reads the store during the rebuild, so the view mutex is held for the whole
        // call, as the pane's other store readers expect.
        std::unique_lock lock(View().ViewMutex());
        m_pane->RebuildTree(View().ModelStore());
    }
    // Builds the tree key of the store's group at index i; it dereferences GetGroup(i), so i must
    // name an existing group.
    std::uint64_t GroupKey(int i) { return grouptree::GroupId(*View().ModelStore().GetGroup(i)); }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        // Depth-first pre-order walk: a node's text comes before its children's. This matches the
        // order written out in the copy test's expected list.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            texts.push_back(item->text(0).toStdString());
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < m_pane->Tree()->topLevelItemCount(); ++i)
            walk(m_pane->Tree()->topLevelItem(i));
        return texts;
    }
    // A user's click on the node's box.
    void Click(const NodeKey& key)
    {
        QTreeWidgetItem* item = m_pane->ItemOf(key);
        ASSERT_NE(item, nullptr);
        // Flips the check state directly instead of clicking with the mouse, so the test does not
        // depend on the pane being shown or on the box's position.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QCoreApplication::processEvents();  // the posted handling
    }

    bool m_hasView = true;
    std::unique_ptr<CGroupView> m_pane;
};

} // namespace

TEST_F(GroupViewTest, EmptyStoreShowsTheRootOnly)
{
    Rebuild();
    // An empty store still produces one top-level node, the root, and its box starts checked.
    EXPECT_EQ(Texts(), std::vector<std::string>{"3Dデータ"});
    EXPECT_EQ(m_pane->Tree()->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_F(GroupViewTest, AnUnchangedRebuildKeepsItemsTextsAndExpansion)
{
    FillScene(View().ModelStore());
    // A second group with an empty name is added after FillScene's group, so texts[1] is the first
    // group, "Site".
    AddGroup(View().ModelStore(), "", 4);
    Rebuild();
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(texts[1], "Site (点群)");
    QTreeWidgetItem* group = m_pane->ItemOf(NodeKey{NodeKind::Group, GroupKey(0), 0});
    ASSERT_NE(group, nullptr);
    // Collapsing by hand lets the next rebuild show whether it kept the existing item or built a
    // new, expanded one.
    group->setExpanded(false);
    Rebuild();
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::Group, GroupKey(0), 0}), group);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_EQ(Texts(), texts);
    // A count that changes re-texts its node only.
    AddPoints(*View().ModelStore().GetGroup(0), 1000);
    Rebuild();
    // FillScene gives the group 3 points; adding 1000 gives 1003, which the node text shows with a
    // thousands separator.
    EXPECT_EQ(group->child(0)->text(0).toStdString(), "点 (1,003)");
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::Group, GroupKey(0), 0}), group);
}

TEST_F(GroupViewTest, ClicksChangeFlagsAndModesWithoutReentry)
{
    CModelDataMng& store = View().ModelStore();
    FillScene(store);
    Rebuild();
    // Both modes start at 0 so that any mode the clicks set can be seen.
    View().Settings().tinPictureMode = 0;
    View().m_pointColourMode = 0;
    const NodeKey group{NodeKind::Group, GroupKey(0), 0};
    Click(group);
    // Unchecking the group node clears the group's show flag.
    EXPECT_EQ(store.GetGroup(0)->m_nShowGroup, 0);
    Click(NodeKey{NodeKind::GroupTin, GroupKey(0), 0});  // off
    EXPECT_EQ(store.GetGroup(0)->m_nShowTin, 0);
    Click(NodeKey{NodeKind::GroupTin, GroupKey(0), 0});  // on again: group re-checked, picture mode 4
    EXPECT_EQ(store.GetGroup(0)->m_nShowTin, 1);
    EXPECT_EQ(store.GetGroup(0)->m_nShowGroup, 1);
    EXPECT_EQ(m_pane->ItemOf(group)->checkState(0), Qt::Checked);
    EXPECT_EQ(View().Settings().tinPictureMode, 4);
    // Points off and then on again; turning them back on leaves the point colour mode at 1, up
    // from 0.
    Click(NodeKey{NodeKind::GroupPoints, GroupKey(0), 0});
    Click(NodeKey{NodeKind::GroupPoints, GroupKey(0), 0});
    EXPECT_EQ(View().m_pointColourMode, 1);
    // Show and hide all, the flags of every node.
    m_pane->OnCommand(grouppane::kGroupHideAll);
    EXPECT_EQ(store.m_nShowRoot, 0);
    EXPECT_EQ(store.m_nShowCAD, 0);
    // Hide all also unchecks nodes outside the groups, such as the cloud's points node.
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::CloudPoints, 0, 0})->checkState(0), Qt::Unchecked);
    m_pane->OnCommand(grouppane::kGroupShowAll);
    EXPECT_EQ(store.GetGroup(0)->m_nShowPCloud, 1);
    EXPECT_EQ(m_pane->ItemOf(group)->checkState(0), Qt::Checked);
}

TEST_F(GroupViewTest, SelectionFillsThePanelAndDrivesUpdateUi)
{
    CModelDataMng& store = View().ModelStore();
    CPCloudMng& g = FillScene(store);
    g.m_memo = "memo";
    Rebuild();
    // With nothing selected, delete is disabled.
    EXPECT_EQ(m_pane->IsCommandEnabled(grouppane::kGroupDelete), false);
    // Selecting a group's points node fills the panel with the group's name and memo, plus the
    // element count text for that node.
    m_pane->SelectNode(NodeKey{NodeKind::GroupPoints, GroupKey(0), 0});
    EXPECT_EQ(m_pane->InfoPanel()->NameText().toStdString(), "Site");
    EXPECT_EQ(m_pane->InfoPanel()->RemarkText().toStdString(), "memo");
    EXPECT_EQ(m_pane->InfoPanel()->ElementText().toStdString(), "点 (3)");
    EXPECT_EQ(m_pane->IsCommandEnabled(grouppane::kGroupDelete), true);
    // Copy is enabled only for a group node, not for one of its data nodes.
    EXPECT_EQ(m_pane->IsCommandEnabled(grouppane::kGroupCopy), false);
    m_pane->SelectNode(NodeKey{NodeKind::Group, GroupKey(0), 0});
    EXPECT_EQ(m_pane->IsCommandEnabled(grouppane::kGroupCopy), true);
    EXPECT_EQ(m_pane->IsCommandEnabled(grouppane::kGroupRename), true);
    // A group node itself has no element text.
    EXPECT_EQ(m_pane->InfoPanel()->ElementText().toStdString(), "");
    m_pane->SelectNode(NodeKey{NodeKind::CadRoot, 0, 0});
    // The CAD root is not a group, so the panel's name is empty, the colour control is off and
    // properties are disabled.
    EXPECT_FALSE(m_pane->InfoPanel()->ColourEnabled());
    EXPECT_EQ(m_pane->InfoPanel()->NameText().toStdString(), "");
    EXPECT_EQ(m_pane->IsCommandEnabled(grouppane::kGroupProperty), false);
    // IsCommandEnabled returns an optional; an id the pane does not handle gives nullopt rather
    // than false.
    EXPECT_EQ(m_pane->IsCommandEnabled(1), std::nullopt);
}

TEST_F(GroupViewTest, DeleteAsksThenEmptiesTheNodeData)
{
    CModelDataMng& store = View().ModelStore();
    FillScene(store);
    Rebuild();
    m_pane->SelectNode(NodeKey{NodeKind::GroupPoints, GroupKey(0), 0});
    // The queued No answers the delete question, so the 3 points stay.
    Boxes().QueueAnswer(tessara::IDNO);
    m_pane->OnCommand(grouppane::kGroupDelete);
    EXPECT_EQ(store.GetGroup(0)->GetCloudPointSize(), 3);
    // The node is selected again before the second delete, so the command acts on a current
    // selection.
    m_pane->SelectNode(NodeKey{NodeKind::GroupPoints, GroupKey(0), 0});
    Boxes().QueueAnswer(tessara::IDYES);
    m_pane->OnCommand(grouppane::kGroupDelete);
    EXPECT_EQ(store.GetGroup(0)->GetCloudPointSize(), 0);
    // After the delete the emptied points node leaves the tree, while the group's TIN node stays.
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::GroupPoints, GroupKey(0), 0}), nullptr);
    EXPECT_NE(m_pane->ItemOf(NodeKey{NodeKind::GroupTin, GroupKey(0), 0}), nullptr);
}

TEST_F(GroupViewTest, CopyPutsTheCopyAfterTheSourceAndClearsItsBox)
{
    CModelDataMng& store = View().ModelStore();
    AddGroup(store, "Site", 5);
    // "site(1)" is already taken, differing only in case, so the copy of "Site" skips suffix 1 and
    // becomes "Site(2)".
    AddGroup(store, "site(1)", 2);
    Rebuild();
    m_pane->SelectNode(NodeKey{NodeKind::Group, GroupKey(0), 0});
    m_pane->OnCommand(grouppane::kGroupCopy);
    ASSERT_EQ(store.GetGroupCount(), 3);
    EXPECT_EQ(store.GetGroup(1)->m_name, "Site(2)");
    // The copy sits right after its source, ahead of the group that was at index 1, and has the
    // source's 5 points.
    const std::vector<std::string> expected{"3Dデータ", "Site (点群)", "点 (5)", "Site(2) (点群)", "点 (5)", "site(1) (点群)", "点 (2)"};
    EXPECT_EQ(Texts(), expected);
    // After the copy, the source group's check box is unchecked.
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::Group, GroupKey(0), 0})->checkState(0), Qt::Unchecked);
}

TEST_F(GroupViewTest, WithoutAViewOrWithTheGroupGoneNothingHappens)
{
    CModelDataMng& store = View().ModelStore();
    AddGroup(store, "Site", 5);
    Rebuild();
    const NodeKey group{NodeKind::Group, GroupKey(0), 0};
    m_pane->SelectNode(group);
    // From here the getter returns nullptr: copy, hide all and the click must all do nothing, as
    // the two checks below confirm.
    m_hasView = false;
    m_pane->OnCommand(grouppane::kGroupCopy);
    m_pane->OnCommand(grouppane::kGroupHideAll);
    Click(group);
    EXPECT_EQ(store.GetGroupCount(), 1);
    EXPECT_EQ(store.GetGroup(0)->m_nShowGroup, 1);
    m_hasView = true;
    // The group goes between the click and its handling: no dead item is reached.
    {
        // The groups are removed under the view mutex, just as an edit elsewhere would remove
        // them, leaving the pane's tree stale.
        std::unique_lock lock(View().ViewMutex());
        store.m_groups.clear();
    }
    // Handling the click on the now-gone group rebuilds the tree instead of touching the stale
    // item, leaving only the root.
    Click(group);
    EXPECT_EQ(Texts(), std::vector<std::string>{"3Dデータ"});
    // The selection still names the removed group, so copy finds nothing and adds nothing.
    m_pane->OnCommand(grouppane::kGroupCopy);
    EXPECT_EQ(store.GetGroupCount(), 0);
}

TEST_F(GroupViewTest, RenameAndPropertiesApplyCheckedValuesUnderTheLock)
{
    CModelDataMng& store = View().ModelStore();
    AddGroup(store, "", 2);
    AddGroup(store, "", 2);
    // Both groups were added with empty names and received default names; group 0 is the one
    // renamed below.
    Rebuild();  // SurfLook, SurfLook 2
    m_pane->SelectNode(NodeKey{NodeKind::Group, GroupKey(0), 0});
    struct Case {
        std::string typed;
        std::string stored;  // "" when refused
        bool refused;
    } cases[] = {
        {"SurfLook 2", "SurfLook", true},
        {"SurfLook", "SurfLook", false},  // its own name
        {"%s%n", "%s%n", false},
        {std::string(300, 'a'), std::string(260, 'a'), false},
        {std::string(259, 'b') + "亜", std::string(259, 'b'), false},
    };
    for (const auto& c : cases) {
        // Each case installs its own dialog script, which ends with the loop body.
        tessara::ScopedDialogScript dialogs;
        std::string shown;
        // The script plays the user: it records the name the dialog showed and answers OK with the
        // typed name.
        dialogs->Answer<CGroupRenameDlg>([&](CGroupRenameDlg::Values& v) {
            shown = v.name;
            v.name = c.typed;
            return tessara::IDOK;
        });
        const std::size_t boxesBefore = Boxes().ShownBoxes().size();
        m_pane->OnCommand(grouppane::kGroupRename);
        if (c.refused) {
            // A name that another group holds is refused with one message box naming it, and the
            // stored name stays as it was.
            ASSERT_EQ(Boxes().ShownBoxes().size(), boxesBefore + 1);
            EXPECT_EQ(Boxes().ShownBoxes().back().text, "\"SurfLook 2\" は既に存在しています。");
        }
        // Cut cases: 300 'a' is stored as 260, and 259 'b' plus a double-byte character stays at
        // 259 because that character would cross the 260 limit, so it is dropped whole.
        EXPECT_EQ(store.GetGroup(0)->m_name, c.stored) << c.typed;
        // No case leaves the name number set, whether the rename was refused or accepted.
        EXPECT_EQ(store.GetGroup(0)->m_nNameNumber, 0);
    }
    // Properties: remark cut, colour kept.
    tessara::ScopedDialogScript dialogs;
    dialogs->Answer<CGroupPropDlg>([&](CGroupPropDlg::Values& v) {
        // The properties dialog opens with the name left by the last rename case.
        EXPECT_EQ(v.name, std::string(259, 'b'));
        v.name = "Site";
        v.remark = "memo";
        v.colour = 0x123456;
        return tessara::IDOK;
    });
    // The counter is reset so that the check below counts only this command's request.
    View().BuffersState().recolourRequested = 0;
    m_pane->OnCommand(grouppane::kGroupProperty);
    EXPECT_EQ(View().BuffersState().recolourRequested.load(), 1) << "the drawn points take the new colour";
    EXPECT_EQ(store.GetGroup(0)->m_name, "Site");
    EXPECT_EQ(store.GetGroup(0)->m_memo, "memo");
    EXPECT_EQ(store.GetGroup(0)->m_nColor, 0x123456u);
    EXPECT_EQ(m_pane->InfoPanel()->NameText().toStdString(), "Site");
}

TEST_F(GroupViewTest, AGroupRemovedWhileItsDialogIsOpenIsLeftAlone)
{
    CModelDataMng& store = View().ModelStore();
    AddGroup(store, "Site", 2);
    Rebuild();
    m_pane->SelectNode(NodeKey{NodeKind::Group, GroupKey(0), 0});
    tessara::ScopedDialogScript dialogs;
    dialogs->Answer<CGroupRenameDlg>([&](CGroupRenameDlg::Values& v) {
        // The lock is free while the dialog is open: another edit gets it.
        std::unique_lock lock(View().ViewMutex(), std::try_to_lock);
        EXPECT_TRUE(lock.owns_lock());
        // The selected group is replaced by a new one while the dialog is open, so the dialog's
        // key no longer matches any group.
        store.m_groups.clear();
        AddGroup(store, "Other", 1);
        v.name = "New";
        return tessara::IDOK;
    });
    m_pane->OnCommand(grouppane::kGroupRename);
    // The OK answer did not rename the group that took the old one's place.
    EXPECT_EQ(store.GetGroup(0)->m_name, "Other");
}

TEST_F(GroupViewTest, DialogsRefuseBadNamesAndStayOpen)
{
    CGroupRenameDlg rename(nullptr);
    rename.SetValues({"SurfLook", {"Other"}});
    // The dialog's name edit is found by its object name.
    QLineEdit* edit = rename.findChild<QLineEdit*>("35101");
    ASSERT_NE(edit, nullptr);
    struct Case {
        QString typed;
        std::string box;  // "" accepted
    } cases[] = {
        {"Other", "\"Other\" は既に存在しています。"},
        {"   ", "グループ名を入力してください。"},
        {"%s%n", ""},
    };
    for (const auto& c : cases) {
        edit->setText(c.typed);
        // The result is reset before each accept; otherwise a refused case would still show the
        // previous case's Accepted.
        rename.setResult(0);
        const std::size_t before = Boxes().ShownBoxes().size();
        // accept runs the dialog's checks: a refusal shows a box and leaves the dialog open,
        // without accepting.
        rename.accept();
        if (c.box.empty()) {
            EXPECT_EQ(rename.result(), QDialog::Accepted);
            EXPECT_EQ(rename.GetValues().name, c.typed.toStdString());
        } else {
            ASSERT_EQ(Boxes().ShownBoxes().size(), before + 1);
            EXPECT_EQ(Boxes().ShownBoxes().back().text, c.box);
            EXPECT_NE(rename.result(), QDialog::Accepted);
        }
    }
    // A character outside CP932 enters the edit and OK names it.
    edit->setText(QString::fromUtf8("a\xF0\x9F\x98\x80"));
    EXPECT_EQ(edit->text().toStdString(), "a\xF0\x9F\x98\x80");
    rename.setResult(0);
    rename.accept();
    EXPECT_NE(rename.result(), QDialog::Accepted);
    EXPECT_EQ(Boxes().ShownBoxes().back().text, "グループ名に使用できない文字「😀」（U+1F600）が含まれています。");

    // A remark longer than its 255 bytes is cut in the edit, a double-byte
    // character across the limit whole, and kept as shown.
    CGroupPropDlg props(nullptr);
    props.SetValues({"Site", "", 0xFF, {}});
    QLineEdit* remark = props.findChild<QLineEdit*>("35387");
    // 254 single bytes plus a double-byte character makes 256, over 255, so the edit drops the
    // character whole and keeps 254 bytes.
    remark->setText(QString::fromStdString(std::string(254, 'm') + "漢"));
    EXPECT_EQ(remark->text().toStdString(), std::string(254, 'm'));
    props.accept();
    EXPECT_EQ(props.GetValues().remark, std::string(254, 'm'));
    // The colour given to SetValues comes back unchanged, since nothing edited it.
    EXPECT_EQ(props.GetValues().colour, 0xFFu);
}

TEST_F(GroupViewTest, RecolouringWritesTheSelectedGroupsColour)
{
    CModelDataMng& store = View().ModelStore();
    AddGroup(store, "Site", 2);
    AddGroup(store, "Other", 2);
    Rebuild();
    // With no node selected, a colour change has no group to write to.
    m_pane->OnGroupColorChanged(0x00FF00);  // nothing selected
    EXPECT_NE(store.GetGroup(0)->m_nColor, 0x00FF00u);
    // Selecting a data node of group 1 is enough: the colour goes to that node's group and leaves
    // group 0 alone.
    m_pane->SelectNode(NodeKey{NodeKind::GroupPoints, GroupKey(1), 0});
    View().BuffersState().recolourRequested = 0;
    m_pane->OnGroupColorChanged(0x00FF00);
    EXPECT_EQ(store.GetGroup(1)->m_nColor, 0x00FF00u);
    EXPECT_EQ(View().BuffersState().recolourRequested.load(), 1) << "the drawn points take the new colour";
    EXPECT_NE(store.GetGroup(0)->m_nColor, 0x00FF00u);
}

TEST_F(GroupViewTest, HidingTheLastShownTinClosesTheSlopeLegend)
{
    CModelDataMng& store = View().ModelStore();
    AddGroup(store, "Site", 3, 2);
    Rebuild();
    View().Settings().tinPictureMode = 2;
    int closes = 0;
    // The shell hook is shared, so the previous one is saved; the checks below are EXPECTs, which
    // do not return early, so the restore at the end always runs.
    auto previous = ShellHooks::Instance().closeSlopeLegend;
    ShellHooks::Instance().closeSlopeLegend = [&] {
        ++closes;
        return true;
    };
    // Show all turns the TIN on, and the legend stays open while a TIN is shown.
    m_pane->OnCommand(grouppane::kGroupShowAll);
    EXPECT_EQ(closes, 0);  // slopes on a shown TIN
    // The click hides the group's only TIN, the last one shown, which closes the legend.
    Click(NodeKey{NodeKind::GroupTin, GroupKey(0), 0});
    // The pane closes it; the legends' own refresh may close it again.
    EXPECT_GE(closes, 1);
    ShellHooks::Instance().closeSlopeLegend = previous;
}

TEST_F(GroupViewTest, HidingACadTypeDropsTheCadSelectionOnlyWhenItHoldsThatType)
{
    CModelDataMng& store = View().ModelStore();
    AddFigures(store, 12, 2);
    AddFigures(store, 15, 1);
    Rebuild();
    View().BuffersState().selectedCadElements = {2};  // the circle
    // Hiding type 12 keeps the selection, since the selected element is not of that type.
    Click(NodeKey{NodeKind::CadType, 0, store.FindCadLayer(12)});
    EXPECT_EQ(View().BuffersState().selectedCadElements.size(), 1u);
    // Type 15 holds the selected element, so hiding it empties the whole CAD selection.
    Click(NodeKey{NodeKind::CadType, 0, store.FindCadLayer(15)});
    EXPECT_TRUE(View().BuffersState().selectedCadElements.empty());
}

// Deleting the root node is deleting everything, with that command's two
// questions: a cancel at either keeps the data.
TEST_F(GroupViewTest, DeletingTheRootAsksTwiceThenEmptiesTheScene)
{
    CModelDataMng& store = View().ModelStore();
    FillScene(store);
    Rebuild();
    struct Case {
        std::vector<int> answers;
        std::size_t questions;
        bool emptied;
    } cases[] = {
        {{tessara::IDCANCEL}, 1, false},
        {{tessara::IDOK, tessara::IDCANCEL}, 2, false},
        {{tessara::IDOK, tessara::IDOK}, 2, true},
    };
    for (const Case& c : cases) {
        // Labels each case by answer count times 10 plus the emptied flag: 10, 20 and 21 for the
        // three cases.
        SCOPED_TRACE(c.answers.size() * 10 + c.emptied);
        // The root is selected again each time, since an earlier delete may have changed the
        // selection.
        m_pane->SelectNode(NodeKey{NodeKind::Root, 0, 0});
        const std::size_t before = Boxes().ShownBoxes().size();
        for (int answer : c.answers)
            Boxes().QueueAnswer(answer);
        m_pane->OnCommand(grouppane::kGroupDelete);
        // A cancel at the first question ends the command after one box; OK then cancel shows two.
        ASSERT_EQ(Boxes().ShownBoxes().size(), before + c.questions);
        EXPECT_EQ(store.GetGroupCount() == 0 && store.m_elmList.empty(), c.emptied);
    }
    // Once the scene is empty, a rebuild leaves out the CAD, cloud and part roots.
    Rebuild();
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::CadRoot, 0, 0}), nullptr);
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::CloudRoot, 0, 0}), nullptr);
    EXPECT_EQ(m_pane->ItemOf(NodeKey{NodeKind::PartRoot, 0, 0}), nullptr);
}

// Show all and hide all reach the boxes and flags inside collapsed branches, and
// leave the branches as the user folded them.
TEST_F(GroupViewTest, ShowAndHideAllReachCollapsedBranches)
{
    CModelDataMng& store = View().ModelStore();
    FillScene(store);
    AddGroup(store, "Other", 4, 1);
    Rebuild();
    const NodeKey otherTin{NodeKind::GroupTin, GroupKey(1), 0};
    QTreeWidgetItem* other = m_pane->ItemOf(NodeKey{NodeKind::Group, GroupKey(1), 0});
    QTreeWidgetItem* cad = m_pane->ItemOf(NodeKey{NodeKind::CadRoot, 0, 0});
    ASSERT_TRUE(other != nullptr && cad != nullptr);
    // Both branches are folded before the commands, so the checks below cover items that are not
    // on screen.
    other->setExpanded(false);
    cad->setExpanded(false);
    // Hide all runs first and show all second, each followed by the same checks with the expected
    // value flipped.
    for (unsigned id : {grouppane::kGroupHideAll, grouppane::kGroupShowAll}) {
        const bool shown = id == grouppane::kGroupShowAll;
        m_pane->OnCommand(id);
        EXPECT_EQ(store.GetGroup(1)->m_nShowTin, shown ? 1 : 0);
        EXPECT_EQ(store.GetGroup(1)->m_nShowGroup, shown ? 1 : 0);
        EXPECT_EQ(store.m_nShowCAD, shown ? 1 : 0);
        EXPECT_EQ(m_pane->ItemOf(otherTin)->checkState(0), shown ? Qt::Checked : Qt::Unchecked);
        for (int i = 0; i < cad->childCount(); ++i)
            EXPECT_EQ(cad->child(i)->checkState(0), shown ? Qt::Checked : Qt::Unchecked) << i;
        EXPECT_FALSE(other->isExpanded());
        EXPECT_FALSE(cad->isExpanded());
    }
}

TEST_F(GroupViewTest, ALongGroupNameIsCutInThePaneAndNeverWidensTheWindow)
{
    std::string longName;
    // Eight copies of the segment give a name far wider than the pane.
    for (int i = 0; i < 8; ++i)
        longName += "北側法面_測量点群_";
    CModelDataMng& store = View().ModelStore();
    FillScene(store);
    const std::uint64_t longGroup = grouptree::GroupId(AddGroup(store, longName, 4));

    // The pane docked beside a central widget, as the main frame holds it.
    QMainWindow frame;
    auto* dock = new QDockWidget("グループ一覧", &frame);
    // This pane is owned by the dock, not by the fixture, and its getter always finds the view.
    auto* pane = new CGroupView([this]() -> CModelViewerView* { return &View(); }, dock);
    pane->setMinimumWidth(200);
    dock->setWidget(pane);
    frame.setCentralWidget(new QWidget(&frame));
    frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
    frame.resize(800, 600);
    frame.show();
    // Sends the posted layout requests a few times so that nested layout passes settle without
    // running the full event loop.
    const auto settle = [] {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    {
        std::unique_lock lock(View().ViewMutex());
        pane->RebuildTree(store);
    }
    settle();
    // Widths are taken before the long name is selected and compared after it, so any growth the
    // name causes shows up.
    const int frameWidth = frame.width();
    const int paneWidth = dock->width();

    pane->SelectNode(NodeKey{NodeKind::Group, longGroup, 0});
    settle();
    EXPECT_EQ(pane->InfoPanel()->NameText().toStdString(), longName);
    EXPECT_EQ(frame.width(), frameWidth);
    EXPECT_EQ(dock->width(), paneWidth);
    // The frame's minimum size hint must still fit the width it had, so the long label does not
    // force the window wider.
    EXPECT_LE(frame.minimumSizeHint().width(), frameWidth);
    // The name label is found by its full text, since the displayed text is cut.
    const auto labels = pane->InfoPanel()->findChildren<CElidedLabel*>();
    const auto name = std::find_if(labels.begin(), labels.end(), [&](const CElidedLabel* l) {
        return l->FullText().toStdString() == longName;
    });
    ASSERT_NE(name, labels.end());
    EXPECT_EQ((*name)->toolTip().toStdString(), longName);
    // The displayed text ends in an ellipsis and, as the next check shows, fits the label's
    // contents width.
    EXPECT_TRUE((*name)->text().endsWith(QChar(0x2026))) << (*name)->text().toStdString();
    EXPECT_LE((*name)->fontMetrics().horizontalAdvance((*name)->text()), (*name)->contentsRect().width());
    QTreeWidgetItem* item = pane->ItemOf(NodeKey{NodeKind::Group, longGroup, 0});
    ASSERT_NE(item, nullptr);
    // The tree item gets a tooltip equal to its text, so a cut name can be read in full on hover.
    EXPECT_EQ(item->toolTip(0), item->text(0));

    // Another group: nothing jumps.
    pane->SelectNode(NodeKey{NodeKind::Group, GroupKey(0), 0});
    settle();
    EXPECT_EQ(frame.width(), frameWidth);
    EXPECT_EQ(dock->width(), paneWidth);
    EXPECT_EQ(pane->InfoPanel()->NameText().toStdString(), "Site");
}

// Data that is hidden when the tree first shows it still has a box: the user's
// click on it shows the data.
TEST_F(GroupViewTest, NodesThatStartHiddenHaveABoxTheMouseTicks)
{
    CModelDataMng& store = View().ModelStore();
    FillScene(store);
    store.GetGroup(0)->m_nShowGroup = 0;
    store.m_nShowPartPt = 0;
    store.m_nShowCADTin = 0;
    store.m_nShowStructure[0] = 0;
    Rebuild();
    m_pane->resize(320, 600);
    m_pane->show();
    // Waits until the viewport is visible, because the mouse clicks below need the laid-out
    // positions of the boxes.
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_pane->Tree()->viewport()->isVisible(); }));
    struct Row {
        NodeKey key;
        std::function<int()> flag;
    };
    const std::vector<Row> rows = {
        {{NodeKind::Group, GroupKey(0), 0}, [&] { return store.GetGroup(0)->m_nShowGroup; }},
        {{NodeKind::PartPoints, 0, 0}, [&] { return store.m_nShowPartPt; }},
        {{NodeKind::CadTin, 0, 0}, [&] { return store.m_nShowCADTin; }},
        {{NodeKind::FeatureKind, 0, 0}, [&] { return store.m_nShowStructure[0]; }},
    };
    for (const Row& row : rows) {
        QTreeWidgetItem* item = m_pane->ItemOf(row.key);
        ASSERT_NE(item, nullptr) << static_cast<int>(row.key.kind);
        const std::string text = item->text(0).toStdString();
        // A check-state role with a value means the item has a box even while its data is hidden,
        // and so can be clicked.
        EXPECT_TRUE(item->data(0, Qt::CheckStateRole).isValid()) << text;
        EXPECT_EQ(item->checkState(0), Qt::Unchecked) << text;
        QTest::mouseClick(m_pane->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CheckBoxCentre(m_pane->Tree(), item));
        QCoreApplication::processEvents();  // the posted handling
        EXPECT_EQ(row.flag(), 1) << text;
        EXPECT_EQ(item->checkState(0), Qt::Checked) << text;
    }
}

// The info panel's グループ色 swatch is the group's colour itself, pixel for pixel
// inside its black frame: for the group a label click selects, for the colour the
// swatch's own click chooses, and the button face when no group is selected.
TEST_F(GroupViewTest, TheColourSwatchShowsTheGroupsColourItself)
{
    auto colours = std::make_shared<ScriptedColorDialogs>();
    // Restores the previous colour dialog service when the test ends, even after an ASSERT returns
    // early; Set's return value is the service it replaces.
    struct Restore {
        std::shared_ptr<ColorDialogService> previous;
        ~Restore() { ColorDialogService::Set(previous); }
    } const restore{ColorDialogService::Set(colours)};
    CModelDataMng& store = View().ModelStore();
    FillScene(store).m_nColor = ColorRef::Rgb(0, 0, 255);
    Rebuild();
    m_pane->resize(320, 600);
    m_pane->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_pane->Tree()->viewport()->isVisible(); }));
    auto* swatch = m_pane->InfoPanel()->findChild<QPushButton*>("groupColour");
    ASSERT_NE(swatch, nullptr);
    // Every pixel inside the frame, as the screen shows the button.
    const auto inside = [&] {
        // The 3-pixel margin skips the black frame. Forcing alpha to full makes equal colours
        // compare equal, so a one-element set means a single flat colour.
        const QImage picture = swatch->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::set<QRgb> seen;
        for (int y = 3; y < picture.height() - 3; ++y)
            for (int x = 3; x < picture.width() - 3; ++x)
                seen.insert(picture.pixel(x, y) | 0xFF000000u);
        return seen;
    };
    const auto clickLabel = [&](const NodeKey& key) {
        QTreeWidgetItem* item = m_pane->ItemOf(key);
        ASSERT_NE(item, nullptr);
        const QRect rect = ShownItemRect(m_pane->Tree(), item);
        QTest::mouseClick(m_pane->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 48, rect.center().y()));
        QCoreApplication::processEvents();
        ASSERT_EQ(m_pane->Tree()->currentItem(), item);
    };

    clickLabel(NodeKey{NodeKind::Group, GroupKey(0), 0});
    ASSERT_TRUE(m_pane->InfoPanel()->ColourEnabled());
    // The swatch shows the blue set on the group, as the opaque value 0xFF0000FF.
    EXPECT_EQ(inside(), std::set<QRgb>{0xFF0000FFu});

    colours->QueueAnswer(ColorRef::Rgb(5, 120, 255));
    // Clicking the swatch opens the scripted colour dialog, whose queued answer becomes the
    // group's colour and the swatch's fill.
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(store.GetGroup(0)->m_nColor, ColorRef::Rgb(5, 120, 255));
    EXPECT_EQ(inside(), std::set<QRgb>{qRgb(5, 120, 255)});

    clickLabel(NodeKey{NodeKind::CadRoot, 0, 0});
    EXPECT_FALSE(m_pane->InfoPanel()->ColourEnabled());
    // With the CAD root selected no group is chosen, so the swatch shows only the palette's button
    // colour.
    EXPECT_EQ(inside(), std::set<QRgb>{swatch->palette().color(QPalette::Button).rgb()});
}
