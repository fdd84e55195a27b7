// The group pane end to end in the main frame: three host files (two unnamed
// groups and "Site", CAD figures of two kinds, an elevation TIN) sent by
// fake-host, then every pane command through the frame's router and every kind of
// tree click with the mouse, with scripted dialogs, colours and boxes. The frame
// and pane are kept as a picture, and the view's pixels show a hidden group gone.
// On the example site, deleting a group and undoing it leaves the tree open and
// closed as the user left it. A name or remark pasted with a tab and a line break
// or a character CP932 cannot hold is refused in words by the real dialogs, which
// stay open; one pasted too long is cut in the edit and kept as shown. A name or
// remark that reads as markup shows as written in the info area and the tooltips.
#include "viewer/app/CMainFrame.h"
#include "viewer/dialogs/BeepHook.h"
#include "viewer/dialogs/DialogCaption.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/ScriptedColorDialogs.h"
#include "viewer/grouppane/CGroupPropDlg.h"
#include "viewer/grouppane/CGroupRenameDlg.h"
#include "viewer/grouppane/CGroupView.h"

#include "outside/CModelDataMng.h"
#include "outside/XTinOption.h"
#include "platform/Cp932.h"
#include "platform/MemoryProfile.h"
#include "platform/ScriptedMessageBoxes.h"

#include "tests/support/ModalDialog.h"
#include "tests/support/PasteText.h"
#include "tests/support/PointerMove.h"
#include "tests/support/ShownText.h"
#include "tests/viewer/grouppane/ShownFrame.h"
#include "tests/viewer/grouppane/TreeClicks.h"
#include "tests/viewer/render/TestView.h"
#include "tests/viewer/render/ViewTestApp.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using grouptree::NodeKey;
using grouptree::NodeKind;

namespace {

constexpr unsigned kWholeFromAbove = 32776;
constexpr unsigned kPointsByGroup = 32840;
constexpr COLORREF kMagenta = 0x00FF00FF;

// Test programs live in <build>/tests, programs in <build>/bin.
fs::path BinaryDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

int RunTool(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

// fake-host sends pipe command 1 with the file and waits for the viewer's answer,
// while the UI thread keeps handling the worker's messages. Its exit code, or -1.
int SendFromHost(const fs::path& file)
{
    std::atomic<int> result{-1};
    std::atomic<bool> done{false};
    std::thread host([&] {
        result = RunTool((BinaryDir() / "bin" / "fake-host").string() + " send 1 " + file.string());
        done = true;
    });
    ProcessEventsUntil([&] { return done.load(); });
    host.join();
    return result.load();
}

bool Near(QRgb pixel, COLORREF colour, int tolerance)
{
    return std::abs(qRed(pixel) - int(colour & 0xFF)) <= tolerance &&
           std::abs(qGreen(pixel) - int((colour >> 8) & 0xFF)) <= tolerance &&
           std::abs(qBlue(pixel) - int((colour >> 16) & 0xFF)) <= tolerance;
}

int CountNear(const QImage& image, const QRect& area, COLORREF colour, int tolerance)
{
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            count += Near(image.pixel(x, y), colour, tolerance);
    return count;
}

// Points in a group's colour are shaded by their own colour, each channel moved
// by the same amount: magenta stays red = blue well above green.
int CountMagentaShades(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - qBlue(p)) <= 8 && qRed(p) >= 120 && qRed(p) - qGreen(p) >= 100;
        }
    return count;
}

class GroupPaneRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        ScriptedBoxes().Clear();
        m_colours = std::make_shared<ScriptedColorDialogs>();
        m_previousColours = ColorDialogService::Set(m_colours);
        m_work = fs::temp_directory_path() / ("tessara-grouppane-run-" + std::to_string(::getpid()));
        fs::create_directories(m_work);
        grouppanetest::ShownFrame shown = grouppanetest::ShowFrame(&m_appCommands, QSize(1000, 760));
        m_frame = std::move(shown.frame);
        m_view = shown.view;
        ASSERT_TRUE(shown.drawn);
    }
    void TearDown() override
    {
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
        ColorDialogService::Set(m_previousColours);
        std::error_code ignored;
        fs::remove_all(m_work, ignored);
    }

    fs::path HostFile(const std::string& name, const std::string& options)
    {
        const fs::path file = m_work / name;
        EXPECT_EQ(RunTool((BinaryDir() / "bin" / "make-hostfile").string() + " " + options + " " + file.string()), 0);
        return file;
    }
    CGroupView& Pane() { return *m_frame->GroupView(); }
    CModelDataMng& Store() { return m_view->ModelStore(); }
    std::uint64_t GroupKey(int i)
    {
        std::lock_guard lock(m_view->ViewMutex());
        return grouptree::GroupId(*Store().GetGroup(i));
    }
    int FindGroup(std::uint64_t id)
    {
        std::lock_guard lock(m_view->ViewMutex());
        return static_cast<int>(grouptree::FindGroup(Store(), id));
    }
    // Brings the tree up to date as a frame does.
    void RefreshTree()
    {
        std::lock_guard lock(m_view->ViewMutex());
        Pane().RebuildTree(Store());
    }
    QTreeWidgetItem* Item(const NodeKey& key)
    {
        QTreeWidgetItem* item = Pane().ItemOf(key);
        EXPECT_NE(item, nullptr) << static_cast<int>(key.kind);
        return item;
    }
    QRect ItemRect(QTreeWidgetItem* item) { return grouppanetest::ShownItemRect(Pane().Tree(), item); }
    // The user's mouse on the node's check box; the pane handles it after the
    // signal returns.
    void ClickBox(const NodeKey& key)
    {
        QTreeWidgetItem* item = Item(key);
        ASSERT_NE(item, nullptr);
        CViewTree* tree = Pane().Tree();
        const QPoint box = grouppanetest::CheckBoxCentre(tree, item);
        const Qt::CheckState before = item->checkState(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box);
        QApplication::processEvents();
        ASSERT_NE(item->checkState(0), before) << "the click reached the box";
    }
    // The user's mouse on the node's text: a selection only.
    void ClickLabel(const NodeKey& key)
    {
        QTreeWidgetItem* item = Item(key);
        ASSERT_NE(item, nullptr);
        const QRect rect = ItemRect(item);
        QTest::mouseClick(Pane().Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 48, rect.center().y()));
        QApplication::processEvents();
        ASSERT_EQ(Pane().Tree()->currentItem(), item);
    }
    // A drawn frame of the view, as on screen (y down).
    QImage ViewPicture()
    {
        const int before = m_view->sceneFrames;
        m_view->InvalidateScene();
        EXPECT_TRUE(ProcessEventsUntil([&] { return m_view->sceneFrames > before; }));
        return m_view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // Opens the pane's context menu over the selected node and chooses the item of
    // this command with the keyboard.
    void ChooseFromContextMenu(unsigned id)
    {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (QAction* action : menu->actions())
                if (action->property("commandId").toUInt() == id && action->isEnabled()) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            menu->close();
        });
        Pane().ShowContextMenu(Pane().Tree()->viewport()->mapToGlobal(QPoint(20, 20)));
        EXPECT_TRUE(chosen) << id;
    }

    CommandMap m_appCommands;
    std::unique_ptr<CMainFrame> m_frame;
    TestView* m_view = nullptr;  // owned by the frame
    std::shared_ptr<ScriptedColorDialogs> m_colours;
    std::shared_ptr<ColorDialogService> m_previousColours;
    fs::path m_work;
};

} // namespace

TEST_F(GroupPaneRunTest, EveryPaneCommandAndTreeClickEndToEnd)
{
    // Three groups from the host: two unnamed, "Site"; CAD figures of two kinds and
    // an elevation TIN with the first.
    ASSERT_EQ(SendFromHost(HostFile("first.dat", "--points 400 --cad 2 --tin 100")), 0);
    ASSERT_EQ(SendFromHost(HostFile("second.dat", "--points 300")), 0);
    ASSERT_EQ(SendFromHost(HostFile("site.dat", "--points 200 --name Site")), 0);
    ASSERT_EQ(Store().GetGroupCount(), 3);
    // A TIN of the first group's own points.
    {
        std::lock_guard lock(m_view->ViewMutex());
        XTinOption option;
        option.m_nConsiderBreakLineSw = 0;
        option.m_nRemoveExcessiveTriangleSw = 0;
        ASSERT_GT(Store().GetGroup(0)->GenerateMesh(&Store(), &option, 1), 0);
        m_view->InvalidateAllBuffers();
    }
    RefreshTree();
    const std::uint64_t first = GroupKey(0), second = GroupKey(1), site = GroupKey(2);
    const std::string firstTin = Item({NodeKind::GroupTin, first, 0})->text(0).toStdString();
    EXPECT_EQ(Item({NodeKind::Group, first, 0})->text(0).toStdString(), "点群 (点群)");
    EXPECT_EQ(Item({NodeKind::GroupPoints, first, 0})->text(0).toStdString(), "点 (400)");
    EXPECT_EQ(firstTin.rfind("TIN (", 0), 0u);
    EXPECT_EQ(Item({NodeKind::Group, second, 0})->text(0).toStdString(), "点群 2 (点群)");
    EXPECT_EQ(Item({NodeKind::Group, site, 0})->text(0).toStdString(), "Site (点群)");
    EXPECT_EQ(Item({NodeKind::GroupPoints, site, 0})->text(0).toStdString(), "点 (200)");
    EXPECT_EQ(Item({NodeKind::CadRoot, 0, 0})->childCount(), 2) << "figures of two kinds";
    EXPECT_EQ(Item({NodeKind::CloudPoints, 0, 0})->text(0).toStdString(), "点 (100)");

    // The view: points by group colour, the whole scene from above (the view's
    // commands through the same router).
    ASSERT_TRUE(m_frame->RouteCommand(kPointsByGroup));
    ASSERT_TRUE(m_frame->RouteCommand(kWholeFromAbove));
    QDockWidget* dock = m_frame->GroupPane();

    struct Row {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    int magentaBefore = 0;
    std::uint64_t copyKey = 0;
    const Row rows[] = {
        {"32831 hides the pane and shows it again",
         [&] { ASSERT_TRUE(m_frame->RouteCommand(grouppane::kShowGroupPane)); },
         [&] {
             EXPECT_FALSE(dock->isVisible());
             ASSERT_TRUE(m_frame->RouteCommand(grouppane::kShowGroupPane));
             EXPECT_TRUE(ProcessEventsUntil([&] { return dock->isVisible(); }));
         }},
        {"a label click selects and fills the panel (35381)", [&] { ClickLabel({NodeKind::Group, site, 0}); },
         [&] {
             EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), "Site");
             EXPECT_TRUE(Pane().InfoPanel()->ColourEnabled());
             EXPECT_EQ(Store().GetGroup(2)->m_nShowGroup, 1) << "a label click changes no flag";
         }},
        {"the panel's colour button recolours the selected group (35382)",
         [&] {
             m_colours->QueueAnswer(kMagenta);
             auto* button = Pane().InfoPanel()->findChild<QPushButton*>("groupColour");
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton);
         },
         [&] { EXPECT_EQ(Store().GetGroup(2)->m_nColor, kMagenta); }},
        // The three groups' points lie on one lattice: the groups drawn first hide
        // Site's points until they are hidden themselves.
        {"box clicks hide the elevation data, the first group's TIN and the other groups (35014)",
         [&] {
             ClickBox({NodeKind::CloudRoot, 0, 0});
             ClickBox({NodeKind::GroupTin, first, 0});
             ClickBox({NodeKind::Group, first, 0});
             ClickBox({NodeKind::Group, second, 0});
         },
         [&] {
             EXPECT_EQ(Store().m_viewCloud.m_nShowGroup, 0);
             EXPECT_EQ(Store().GetGroup(0)->m_nShowTin, 0);
             EXPECT_EQ(Store().GetGroup(0)->m_nShowGroup, 0);
             EXPECT_EQ(Store().GetGroup(1)->m_nShowGroup, 0);
             const QImage picture = ViewPicture();
             magentaBefore = CountMagentaShades(picture);
             EXPECT_GT(magentaBefore, 10) << "Site's points are drawn";
         }},
        {"clearing Site's box takes its points out of the view", [&] { ClickBox({NodeKind::Group, site, 0}); },
         [&] {
             EXPECT_EQ(Store().GetGroup(2)->m_nShowGroup, 0);
             EXPECT_EQ(CountMagentaShades(ViewPicture()), 0);
         }},
        {"ticking the first group's TIN sets picture mode 4",
         [&] {
             {
                 std::lock_guard lock(m_view->ViewMutex());
                 m_view->Settings().tinPictureMode = 0;
             }
             ClickBox({NodeKind::GroupTin, first, 0});
         },
         [&] {
             EXPECT_EQ(Store().GetGroup(0)->m_nShowTin, 1);
             EXPECT_EQ(Store().GetGroup(0)->m_nShowGroup, 1) << "its group is ticked again";
             EXPECT_EQ(Item({NodeKind::Group, first, 0})->checkState(0), Qt::Checked);
             EXPECT_EQ(m_view->Settings().tinPictureMode, 4);
         }},
        {"35009 shows everything again", [&] { ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupShowAll)); },
         [&] {
             EXPECT_EQ(Store().GetGroup(2)->m_nShowGroup, 1);
             EXPECT_EQ(Store().m_viewCloud.m_nShowGroup, 1);
             EXPECT_EQ(Item({NodeKind::Group, site, 0})->checkState(0), Qt::Checked);
         }},
        {"35010 hides everything", [&] { ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupHideAll)); },
         [&] {
             EXPECT_EQ(Store().m_nShowRoot, 0);
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(Store().GetGroup(i)->m_nShowGroup, 0);
             EXPECT_EQ(Item({NodeKind::Root, 0, 0})->checkState(0), Qt::Unchecked);
             ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupShowAll));
             // Site stays selected for the commands that follow.
             ClickLabel({NodeKind::Group, site, 0});
         }},
        {"35008 renames while the host sends another file and gets its answer",
         [&] {
             tessara::ScopedDialogScript dialogs;
             int hostResult = -1;
             dialogs->Answer<CGroupRenameDlg>([&](CGroupRenameDlg::Values& v) {
                 EXPECT_EQ(v.name, "Site");
                 hostResult = SendFromHost(HostFile("extra.dat", "--points 50 --name Extra"));
                 v.name = "Site A";
                 return tessara::IDOK;
             });
             ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupRename));
             EXPECT_EQ(hostResult, 0);
         },
         [&] {
             ASSERT_EQ(Store().GetGroupCount(), 4);
             EXPECT_EQ(Store().GetGroup(3)->m_name, "Extra");
             EXPECT_EQ(Store().GetGroup(FindGroup(site))->m_name, "Site A");
             EXPECT_EQ(Item({NodeKind::Group, site, 0})->text(0).toStdString(), "Site A (点群)");
         }},
        {"35015 from the context menu sets name, remark and colour",
         [&] {
             tessara::ScopedDialogScript dialogs;
             dialogs->Answer<CGroupPropDlg>([&](CGroupPropDlg::Values& v) {
                 EXPECT_EQ(v.colour, kMagenta);
                 v.name = "Site";
                 v.remark = "測量 2026";
                 return tessara::IDOK;
             });
             ChooseFromContextMenu(grouppane::kGroupProperty);
         },
         [&] {
             const CPCloudMng& g = *Store().GetGroup(FindGroup(site));
             EXPECT_EQ(g.m_name, "Site");
             EXPECT_EQ(g.m_memo, "測量 2026");
             EXPECT_EQ(Pane().InfoPanel()->RemarkText().toStdString(), "測量 2026");
         }},
        {"the frame and pane are kept as a picture",
         [&] {
             ClickLabel({NodeKind::Group, site, 0});
             Pane().Tree()->scrollToTop();
             m_view->InvalidateScene();
             QApplication::processEvents();
         },
         [&] {
             const QImage shot = m_frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
             ASSERT_FALSE(shot.isNull());
             const fs::path png = BinaryDir() / "group-pane.png";
             ASSERT_TRUE(shot.save(QString::fromStdString(png.string()), "PNG"));
             // The swatches of the groups not selected, in their colours, in the pane.
             const QRect paneArea(dock->mapTo(m_frame.get(), QPoint(0, 0)), dock->size());
             for (int i : {0, 1}) {
                 const COLORREF colour = Store().GetGroup(i)->m_nColor;
                 EXPECT_GE(CountNear(shot, paneArea, colour, 2), 100) << "the swatch of group " << i;
             }
             EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), "Site");
         }},
        {"35011 copies Site after itself and hides the source",
         [&] { ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupCopy)); },
         [&] {
             ASSERT_EQ(Store().GetGroupCount(), 5);
             const int at = FindGroup(site);
             copyKey = GroupKey(at + 1);
             EXPECT_EQ(Store().GetGroup(at + 1)->m_name, "Site(1)");
             EXPECT_EQ(Store().GetGroup(at + 1)->GetCloudPointSize(), 200);
             EXPECT_EQ(Store().GetGroup(at)->m_nShowGroup, 0);
             EXPECT_EQ(Item({NodeKind::Group, site, 0})->checkState(0), Qt::Unchecked);
         }},
        {"35006 deletes the copy after a yes",
         [&] {
             ClickLabel({NodeKind::Group, copyKey, 0});
             ScriptedBoxes().QueueAnswer(tessara::IDYES);
             ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupDelete));
         },
         [&] {
             // The group's points and TIN go; the emptied group has no node left.
             EXPECT_EQ(Store().GetGroup(FindGroup(copyKey))->GetCloudPointSize(), 0);
             EXPECT_EQ(Pane().ItemOf({NodeKind::Group, copyKey, 0}), nullptr);
             EXPECT_EQ(m_frame->MessagePane()->text().toStdString(), grouppane::kDeleteDone);
         }},
        {"35007 deletes everything after two OKs",
         [&] {
             ScriptedBoxes().QueueAnswer(tessara::IDOK);
             ScriptedBoxes().QueueAnswer(tessara::IDOK);
             ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupDeleteAll));
         },
         [&] {
             EXPECT_EQ(Store().GetGroupCount(), 0);
             RefreshTree();
             ASSERT_EQ(Pane().Tree()->topLevelItemCount(), 1);
             EXPECT_EQ(Pane().Tree()->topLevelItem(0)->childCount(), 0) << "only the root is left";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        row.check();
    }
}

// The example site as a newcomer meets it: its model file opened, then its host
// data sent by fake-host. Every CAD row of the pane names its element type.
TEST_F(GroupPaneRunTest, TheExampleSiteNamesEveryCadType)
{
    const auto cadRows = [&] {
        ViewPicture();  // a frame brings the tree up to date
        std::vector<std::string> rows;
        QTreeWidgetItem* cad = Pane().ItemOf({NodeKind::CadRoot, 0, 0});
        EXPECT_NE(cad, nullptr);
        for (int i = 0; cad != nullptr && i < cad->childCount(); ++i) rows.push_back(cad->child(i)->text(0).toStdString());
        return rows;
    };
    const fs::path model = m_work / "site.tpf";
    fs::copy_file(fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/site.tpf", model);
    ASSERT_EQ(m_view->LoadModelArchive(model.string()), 1);
    EXPECT_EQ(cadRows(), (std::vector<std::string>{"線 (6)", "混合パーツ (1)", "点 (3)"}));

    ASSERT_EQ(SendFromHost(HostFile("site-survey.dat", "--site --spacing 2")), 0);
    EXPECT_EQ(cadRows(), (std::vector<std::string>{"線 (6)", "混合パーツ (1)", "点 (3)", "ポリライン (1)"}));
}

// The example site opened and its host data loaded; the user closes the CAD
// branch, selects the first group and deletes it, then undoes the delete. Every
// node that stays keeps its open state, the selection goes to the deleted node's
// neighbour and stays there over the undo.
TEST_F(GroupPaneRunTest, DeletingAGroupAndUndoingItKeepsTheTreeAsTheUserLeftIt)
{
    constexpr unsigned kUndo = 32800;
    const fs::path model = m_work / "site.tpf";
    fs::copy_file(fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/site.tpf", model);
    ASSERT_EQ(m_view->LoadModelArchive(model.string()), 1);
    ASSERT_EQ(SendFromHost(HostFile("site-survey.dat", "--site --spacing 2")), 0);
    ViewPicture();  // a frame brings the tree up to date
    ASSERT_GE(Store().GetGroupCount(), 2);
    const std::uint64_t first = GroupKey(0), second = GroupKey(1);
    const NodeKey cad{NodeKind::CadRoot, 0, 0};
    ASSERT_NE(Pane().ItemOf(cad), nullptr);
    ASSERT_NE(Pane().ItemOf({NodeKind::PartRoot, 0, 0}), nullptr);
    ASSERT_NE(Pane().ItemOf({NodeKind::FeatureRoot, 0, 0}), nullptr);

    // The user closes the CAD branch with the keyboard.
    ClickLabel(cad);
    QTest::keyClick(Pane().Tree(), Qt::Key_Left);
    ASSERT_FALSE(Item(cad)->isExpanded());
    // Every node's text and open state in tree order, but the branch of `skip`.
    const auto treeState = [&](const std::string& skip = {}) {
        std::vector<std::pair<std::string, bool>> state;
        std::vector<QTreeWidgetItem*> walk{Pane().Tree()->topLevelItem(0)};
        while (!walk.empty()) {
            QTreeWidgetItem* item = walk.back();
            walk.pop_back();
            if (item->text(0).toStdString() == skip)
                continue;
            state.emplace_back(item->text(0).toStdString(), item->isExpanded());
            for (int i = item->childCount() - 1; i >= 0; --i) walk.push_back(item->child(i));
        }
        return state;
    };
    const std::vector<std::pair<std::string, bool>> before = treeState();
    const std::vector<std::pair<std::string, bool>> withoutFirst =
        treeState(Item({NodeKind::Group, first, 0})->text(0).toStdString());

    ClickLabel({NodeKind::Group, first, 0});
    ScriptedBoxes().QueueAnswer(tessara::IDYES);
    ASSERT_TRUE(m_frame->RouteCommand(grouppane::kGroupDelete));
    ViewPicture();
    EXPECT_EQ(Pane().ItemOf({NodeKind::Group, first, 0}), nullptr);
    EXPECT_EQ(treeState(), withoutFirst) << "the other nodes keep their open state";
    QTreeWidgetItem* neighbour = Item({NodeKind::Group, second, 0});
    EXPECT_EQ(Pane().Tree()->currentItem(), neighbour) << "the next node takes the selection";
    EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), Store().GetGroup(1)->m_name);

    ASSERT_TRUE(m_frame->RouteCommand(kUndo));
    ViewPicture();
    EXPECT_EQ(treeState(), before) << "the undone group is back and the tree is as it was";
    EXPECT_EQ(Pane().Tree()->currentItem(), Pane().ItemOf({NodeKind::Group, second, 0}));
    EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), Store().GetGroup(1)->m_name);
}

// A group's points node selected: the menu items that do not apply to it are
// disabled, yet the pointer on each shows its prompt in the status bar as on the
// others, and a click on one runs nothing.
TEST_F(GroupPaneRunTest, DisabledMenuItemsShowTheirPromptsToo)
{
    ASSERT_EQ(SendFromHost(HostFile("site.dat", "--points 200 --name Site")), 0);
    RefreshTree();
    const std::uint64_t site = GroupKey(0);
    ClickLabel({NodeKind::GroupPoints, site, 0});
    const std::map<unsigned, std::string> disabled = {
        {grouppane::kGroupCopy, "ツリーで選択されたグループを複製します。"},
        {grouppane::kGroupRename, "ツリーで選択されたグループの名称を変更します。"},
        {grouppane::kGroupProperty, "ツリーで選択されたグループのプロパティを編集します。"},
    };
    std::map<unsigned, std::string> shown;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions()) {
            const unsigned id = action->property("commandId").toUInt();
            if (disabled.count(id) == 0)
                continue;
            EXPECT_FALSE(action->isEnabled()) << id;
            // The pointer comes to rest on the item, each move handled before the
            // next (the menu takes a pointer that moved a few times); the prompt is
            // read once the item has the pointer.
            const QRect item = menu->actionGeometry(action);
            for (int dx = 0; dx < 8; ++dx)
                MovePointerOver(*menu, QPoint(item.left() + 20 + dx, item.center().y()));
            EXPECT_EQ(menu->activeAction(), action) << id;
            shown[id] = m_frame->statusBar()->currentMessage().toStdString();
        }
        const QRect copy = menu->actionGeometry(menu->actions().at(3));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, copy.center());
        stillOpen = menu->isVisible();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    Pane().ShowContextMenu(Pane().Tree()->viewport()->mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(shown, disabled);
    EXPECT_TRUE(stillOpen) << "a disabled item is no command";
    EXPECT_EQ(Store().GetGroupCount(), 1);
    EXPECT_EQ(m_frame->statusBar()->currentMessage().toStdString(), "");
}

// グループプロパティ opened on a group from the context menu: the dialog is wide
// enough for its title bar to show "点群グループプロパティ" whole.
TEST_F(GroupPaneRunTest, ThePropertiesDialogShowsItsCaptionWhole)
{
    ASSERT_EQ(SendFromHost(HostFile("site.dat", "--points 200 --name Site")), 0);
    RefreshTree();
    ClickLabel({NodeKind::Group, GroupKey(0), 0});
    int width = 0, needed = -1;
    QString caption;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<CGroupPropDlg*>(QApplication::activeModalWidget())) {
            if (!dialog->isVisible())
                return;
            caption = dialog->windowTitle();
            width = dialog->width();
            needed = CaptionWidth(*dialog);
            dialog->reject();
        }
    });
    watch.start();
    ChooseFromContextMenu(grouppane::kGroupProperty);
    watch.stop();
    EXPECT_EQ(caption.toStdString(), "点群グループプロパティ");
    EXPECT_GE(width, needed);
    EXPECT_EQ(Store().GetGroup(0)->m_name, "Site") << "cancelled";
}

// 名称変更 and グループプロパティ from the context menu, the real dialogs: a name or
// remark pasted with a tab and a line break (inside or at either end), or with a
// character the model file's CP932 cannot hold (an emoji, U+2028, U+0085) or holds
// only as an ASCII one (¥, ‾), reaches the edit whole and is
// refused in words that say why, naming the character by its code; the dialog
// stays open and the group keeps its name. "XYZ" typed over it is taken, and the
// tree and the info pane show one line.
TEST_F(GroupPaneRunTest, APastedTabOrLineBreakIsRefusedAndTheDialogStaysOpen)
{
    ASSERT_EQ(SendFromHost(HostFile("site.dat", "--points 200 --name Site")), 0);
    RefreshTree();
    const std::uint64_t site = GroupKey(0);
    const QString tabbed = QStringLiteral("X\tY\nZ");
    const QString emoji = QStringLiteral("A\U0001F600B");
    struct Case {
        unsigned command;
        const char* edit;  // object name of the edit pasted into
        QString pasted;
        std::string box;
        std::string name, remark;  // the group's, once "XYZ" is typed
    } cases[] = {
        {grouppane::kGroupRename, "35101", tabbed, "グループ名に改行やタブなどの制御文字は使用できません。", "XYZ", ""},
        {grouppane::kGroupRename, "35101", emoji, "グループ名に使用できない文字「😀」（U+1F600）が含まれています。", "XYZ", ""},
        {grouppane::kGroupRename, "35101", QStringLiteral("A\u2028B"), "グループ名に使用できない文字（U+2028）が含まれています。", "XYZ", ""},
        {grouppane::kGroupProperty, "35386", tabbed, "グループ名に改行やタブなどの制御文字は使用できません。", "XYZ", ""},
        {grouppane::kGroupProperty, "35386", QStringLiteral("A\u0085B"), "グループ名に使用できない文字（U+0085）が含まれています。", "XYZ", ""},
        {grouppane::kGroupProperty, "35387", tabbed, "備考に改行やタブなどの制御文字は使用できません。", "XYZ", "XYZ"},
        {grouppane::kGroupProperty, "35387", emoji, "備考に使用できない文字「😀」（U+1F600）が含まれています。", "XYZ", "XYZ"},
        // A tab or line break at either end is refused as one inside is.
        {grouppane::kGroupRename, "35101", QStringLiteral(" 前後 \t"), "グループ名に改行やタブなどの制御文字は使用できません。", "XYZ", "XYZ"},
        {grouppane::kGroupRename, "35101", QStringLiteral("\nlead"), "グループ名に改行やタブなどの制御文字は使用できません。", "XYZ", "XYZ"},
        {grouppane::kGroupProperty, "35387", QStringLiteral("tail\r\n"), "備考に改行やタブなどの制御文字は使用できません。", "XYZ", "XYZ"},
        // A character CP932 keeps only as a plain ASCII one of another meaning.
        {grouppane::kGroupRename, "35101", QStringLiteral("x\u00A5"), "グループ名に使用できない文字「¥」（U+00A5）が含まれています。", "XYZ", "XYZ"},
        {grouppane::kGroupProperty, "35387", QStringLiteral("x\u203E"), "備考に使用できない文字「‾」（U+203E）が含まれています。", "XYZ", "XYZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit + (" " + c.box));
        ScriptedBoxes().Clear();
        ClickLabel({NodeKind::Group, site, 0});
        bool openAfterRefusal = false;
        std::string nameAfterRefusal;
        QString inEdit;
        const std::string nameBefore = Store().GetGroup(0)->m_name;
        const bool seen = ActInModal<QDialog>([&] { ChooseFromContextMenu(c.command); }, [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(c.edit);
            auto* ok = dialog.findChild<QPushButton*>("1");
            ASSERT_TRUE(edit != nullptr && ok != nullptr);
            PasteInto(*edit, c.pasted);
            inEdit = edit->text();
            QTest::mouseClick(ok, Qt::LeftButton);
            openAfterRefusal = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            nameAfterRefusal = Store().GetGroup(0)->m_name;
            edit->selectAll();
            QTest::keyClicks(edit, "XYZ");
            QTest::mouseClick(ok, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(inEdit, c.pasted) << "the paste reached the edit whole";
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_EQ(nameAfterRefusal, nameBefore);
        ASSERT_EQ(ScriptedBoxes().ShownBoxes().size(), 1u);
        EXPECT_EQ(ScriptedBoxes().ShownBoxes()[0].text, c.box);
        EXPECT_EQ(Store().GetGroup(0)->m_name, c.name);
        EXPECT_EQ(Store().GetGroup(0)->m_memo, c.remark);
        RefreshTree();
        EXPECT_EQ(Item({NodeKind::Group, site, 0})->text(0).toStdString(), c.name + " (点群)");
        EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), c.name);
    }
}

// 名称変更 and グループプロパティ, the real dialogs: 300 characters pasted into the
// name (260 bytes kept) or the remark (255) are cut in the edit itself, with a
// beep, to what the model file keeps: a double-byte character that would cross
// the limit goes whole, and text pasted into the middle of a name loses its own
// end, not the name's. OK keeps exactly the text the edit shows.
TEST_F(GroupPaneRunTest, ALongPastedNameIsCutInTheEditAndKeptAsShown)
{
    ASSERT_EQ(SendFromHost(HostFile("site.dat", "--points 200 --name Site")), 0);
    RefreshTree();
    const std::uint64_t site = GroupKey(0);
    const auto repeat = [](const char* piece, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += piece;
        return text;
    };
    struct Case {
        unsigned command;
        const char* edit;
        int cursor;          // where the paste goes into "Site"; -1: over the whole text
        std::string pasted;  // 300 characters
        std::string shown;
        bool remark;
    } cases[] = {
        {grouppane::kGroupRename, "35101", -1, repeat("n", 300), repeat("n", 260), false},
        {grouppane::kGroupRename, "35101", -1, "a" + repeat("亜", 299), "a" + repeat("亜", 129), false},
        {grouppane::kGroupRename, "35101", 2, repeat("x", 300), "Si" + repeat("x", 256) + "te", false},
        {grouppane::kGroupProperty, "35386", -1, repeat("測", 300), repeat("測", 130), false},
        {grouppane::kGroupProperty, "35387", -1, "m" + repeat("点", 299), "m" + repeat("点", 127), true},
    };
    int beeps = 0;
    const std::function<void()> previousBeep = BeepHook::Set([&] { ++beeps; });
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.edit << ", " << c.shown.size() << " bytes shown");
        {
            std::lock_guard lock(m_view->ViewMutex());
            Store().GetGroup(0)->m_name = "Site";
            Store().GetGroup(0)->m_memo = "Site";
        }
        RefreshTree();
        ClickLabel({NodeKind::Group, site, 0});
        ScriptedBoxes().Clear();
        beeps = 0;
        std::string shown;
        const bool seen = ActInModal<QDialog>([&] { ChooseFromContextMenu(c.command); }, [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(c.edit);
            auto* ok = dialog.findChild<QPushButton*>("1");
            ASSERT_TRUE(edit != nullptr && ok != nullptr);
            if (c.cursor < 0) {
                PasteInto(*edit, QString::fromStdString(c.pasted));
            } else {
                edit->setCursorPosition(c.cursor);
                edit->insert(QString::fromStdString(c.pasted));
            }
            shown = edit->text().toStdString();
            QTest::mouseClick(ok, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(ScriptedBoxes().ShownBoxes().empty());
        EXPECT_EQ(c.remark ? Store().GetGroup(0)->m_memo : Store().GetGroup(0)->m_name, shown) << "kept as shown";
    }
    BeepHook::Set(previousBeep);
}

// 名称変更 and グループプロパティ, the real dialogs: a name or remark typed key by key
// or pasted with the characters a Japanese input method types for 〜 and − (and
// —, ¬), which CP932 keeps only as ～, －, ―, ￢, shows those at once; OK keeps
// what the edit showed, and the model saved and opened again holds that text,
// character for character.
TEST_F(GroupPaneRunTest, ACharacterCp932KeepsAsAnotherIsShownAsKeptAndTheModelHoldsIt)
{
    ASSERT_EQ(SendFromHost(HostFile("site.dat", "--points 200 --name Site")), 0);
    RefreshTree();
    const QString typed = QStringLiteral("x\u2212\u301C\u2014\u00AC");
    const QString kept = QStringLiteral("x\uFF0D\uFF5E\u2015\uFFE2");
    struct Case {
        unsigned command;
        const char* edit;
        bool paste;   // pasted, or typed key by key
        bool remark;
    } cases[] = {
        {grouppane::kGroupRename, "35101", false, false}, {grouppane::kGroupRename, "35101", true, false},
        {grouppane::kGroupProperty, "35386", false, false}, {grouppane::kGroupProperty, "35386", true, false},
        {grouppane::kGroupProperty, "35387", false, true}, {grouppane::kGroupProperty, "35387", true, true},
    };
    const fs::path model = m_work / "kept.tpf";
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.edit << (c.paste ? " pasted" : " typed"));
        const QString number = QString::number(++row);  // each row its own text
        ScriptedBoxes().Clear();
        RefreshTree();
        ClickLabel({NodeKind::Group, GroupKey(0), 0});
        QString shown;
        const bool seen = ActInModal<QDialog>([&] { ChooseFromContextMenu(c.command); }, [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(c.edit);
            auto* ok = dialog.findChild<QPushButton*>("1");
            ASSERT_TRUE(edit != nullptr && ok != nullptr);
            if (c.paste) {
                PasteInto(*edit, typed + number);
            } else {
                edit->selectAll();
                edit->del();
                TypeCommitted(*edit, typed + number);
            }
            shown = edit->text();
            QTest::mouseClick(ok, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(shown, kept + number) << "the edit shows what CP932 keeps";
        EXPECT_TRUE(ScriptedBoxes().ShownBoxes().empty());
        ASSERT_EQ(m_view->SaveModelArchive(model.string(), 0xFFFF), 1);
        ASSERT_EQ(m_view->LoadModelArchive(model.string()), 1);
        const std::string stored = c.remark ? Store().GetGroup(0)->m_memo : Store().GetGroup(0)->m_name;
        EXPECT_EQ(QString::fromStdString(stored), shown) << "the model opened again shows the same text";
        EXPECT_EQ(tessara::FromCp932(*tessara::ToCp932(stored)), stored);
    }
}

// A host's group name of 303 bytes (more than the 260 a typed name takes): グループ
// プロパティ shows it whole and OK without an edit keeps it whole, the remark
// changed beside it. An edit in the name holds it to the 260 bytes, shown as kept.
TEST_F(GroupPaneRunTest, AnUntouchedLongHostNameStaysWhole)
{
    std::string longName;
    for (int i = 0; i < 150; ++i)
        longName += "長";
    longName += "abc";  // 303 bytes in CP932
    ASSERT_EQ(tessara::Cp932Length(longName), 303u);
    ASSERT_EQ(SendFromHost(HostFile("long.dat", "--points 200 --name '" + longName + "'")), 0);
    RefreshTree();
    ASSERT_EQ(Store().GetGroup(0)->m_name, longName);
    const auto openProperties = [&](const std::function<void(QLineEdit&, QLineEdit&)>& edit) {
        ScriptedBoxes().Clear();
        ClickLabel({NodeKind::Group, GroupKey(0), 0});
        QString shownAtOpen;
        const bool seen = ActInModal<QDialog>([&] { ChooseFromContextMenu(grouppane::kGroupProperty); }, [&](QDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("35386");
            auto* remark = dialog.findChild<QLineEdit*>("35387");
            auto* ok = dialog.findChild<QPushButton*>("1");
            ASSERT_TRUE(name != nullptr && remark != nullptr && ok != nullptr);
            shownAtOpen = name->text();
            edit(*name, *remark);
            QTest::mouseClick(ok, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
        EXPECT_TRUE(seen);
        EXPECT_TRUE(ScriptedBoxes().ShownBoxes().empty());
        return shownAtOpen.toStdString();
    };
    EXPECT_EQ(openProperties([](QLineEdit&, QLineEdit& remark) { QTest::keyClicks(&remark, "memo"); }), longName);
    EXPECT_EQ(Store().GetGroup(0)->m_name, longName) << "confirmed without an edit, the name stays whole";
    EXPECT_EQ(Store().GetGroup(0)->m_memo, "memo");
    RefreshTree();
    EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), longName);

    int beeps = 0;
    const std::function<void()> previousBeep = BeepHook::Set([&] { ++beeps; });
    std::string edited;
    openProperties([&](QLineEdit& name, QLineEdit&) {
        name.end(false);
        QTest::keyClick(&name, Qt::Key_Backspace);
        edited = name.text().toStdString();
    });
    BeepHook::Set(previousBeep);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(tessara::Cp932Length(edited), 260u) << "an edited name is held to what is typed";
    EXPECT_EQ(Store().GetGroup(0)->m_name, edited) << "kept as shown";
}

// Three groups the host sends unnamed are "点群", "点群 2" and "点群 3" in the tree:
// the info panel and 名称変更 name each the same way.
TEST_F(GroupPaneRunTest, ThePanelAndRenameNameAGroupAsTheTreeDoes)
{
    for (const char* file : {"one.dat", "two.dat", "three.dat"})
        ASSERT_EQ(SendFromHost(HostFile(file, "--points 100")), 0);
    RefreshTree();
    for (int i = 0; i < 3; ++i) {
        const std::string expected = i == 0 ? "点群" : "点群 " + std::to_string(i + 1);
        SCOPED_TRACE(expected);
        const NodeKey key{NodeKind::Group, GroupKey(i), 0};
        EXPECT_EQ(Item(key)->text(0).toStdString(), expected + " (点群)");
        ClickLabel(key);
        EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), expected);
        ClickLabel({NodeKind::GroupPoints, key.group, 0});
        EXPECT_EQ(Pane().InfoPanel()->NameText().toStdString(), expected) << "the points' node shows its group";
        ClickLabel(key);
        QString inRename;
        EXPECT_TRUE(ActInModal<QDialog>([&] { ChooseFromContextMenu(grouppane::kGroupRename); }, [&](QDialog& dialog) {
            if (auto* edit = dialog.findChild<QLineEdit*>("35101"))
                inRename = edit->text();
            dialog.reject();
        }));
        EXPECT_EQ(inRename.toStdString(), expected);
    }
}

namespace {

// A character a host may write in the wide (UTF-16) form of a group name, and the
// one the model file's CP932 keeps for it.
struct WideCharacter {
    const char* name;
    const char* written;
    const char* kept;
};

class GroupPaneWideNameTest : public GroupPaneRunTest, public ::testing::WithParamInterface<WideCharacter> {};

} // namespace

// A host file names its group "a?b" in the wide form, ? being 〜, −, ¥ or ‾: the
// tree, the info panel and 名称変更 show the name as the model file keeps it
// (～, －, \, ~), 名称変更's OK untouched keeps it without a word, and the model
// saved and opened again shows the same text. Renaming another group to that text
// is refused as a name that exists.
TEST_P(GroupPaneWideNameTest, AWideHostNameIsShownAndComparedAsKept)
{
    const WideCharacter& c = GetParam();
    const std::string written = std::string("a") + c.written + "b", kept = std::string("a") + c.kept + "b";
    ASSERT_EQ(SendFromHost(HostFile("wide.dat", "--points 200 --wide-name --name '" + written + "'")), 0);
    ASSERT_EQ(SendFromHost(HostFile("other.dat", "--points 100 --name Other")), 0);
    RefreshTree();
    const auto shown = [&] {
        const NodeKey key{NodeKind::Group, GroupKey(0), 0};
        ClickLabel(key);
        return std::pair{Item(key)->text(0).toStdString(), Pane().InfoPanel()->NameText().toStdString()};
    };
    EXPECT_EQ(shown(), std::pair(kept + " (点群)", kept));
    const auto rename = [&](int group, const std::optional<QString>& pasted) {
        ScriptedBoxes().Clear();
        ClickLabel({NodeKind::Group, GroupKey(group), 0});
        QString atOpen;
        EXPECT_TRUE(ActInModal<QDialog>([&] { ChooseFromContextMenu(grouppane::kGroupRename); }, [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("35101");
            auto* ok = dialog.findChild<QPushButton*>("1");
            ASSERT_TRUE(edit != nullptr && ok != nullptr);
            atOpen = edit->text();
            if (pasted)
                PasteInto(*edit, *pasted);
            QTest::mouseClick(ok, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        }));
        return atOpen.toStdString();
    };
    EXPECT_EQ(rename(0, std::nullopt), kept) << "名称変更 shows the name as kept";
    EXPECT_TRUE(ScriptedBoxes().ShownBoxes().empty()) << "an untouched OK says nothing";
    EXPECT_EQ(Store().GetGroup(0)->m_name, kept);

    const fs::path model = m_work / "wide.tpf";
    ASSERT_EQ(m_view->SaveModelArchive(model.string(), 0xFFFF), 1);
    ASSERT_EQ(m_view->LoadModelArchive(model.string()), 1);
    RefreshTree();
    EXPECT_EQ(shown(), std::pair(kept + " (点群)", kept)) << "the model opened again shows the same name";

    EXPECT_EQ(rename(1, QString::fromStdString(kept)), "Other");
    ASSERT_EQ(ScriptedBoxes().ShownBoxes().size(), 1u);
    EXPECT_EQ(ScriptedBoxes().ShownBoxes()[0].text, "\"" + kept + "\" は既に存在しています。");
    EXPECT_EQ(Store().GetGroup(1)->m_name, "Other");
}

INSTANTIATE_TEST_SUITE_P(WideForms, GroupPaneWideNameTest,
                         ::testing::Values(WideCharacter{"WaveDash", "\u301C", "\uFF5E"},
                                           WideCharacter{"Minus", "\u2212", "\uFF0D"},
                                           WideCharacter{"Yen", "\u00A5", "\\"},
                                           WideCharacter{"Overline", "\u203E", "~"}),
                         [](const ::testing::TestParamInfo<WideCharacter>& info) { return std::string(info.param.name); });

// A name or remark that reads as markup, from the host or given by グループプロパティ
// (the real pane, its real tooltips): the info area's グループ名 and 備考, their
// tooltips and the tree row's tooltip show the text as written, tags, entities,
// spaces and all, as the tree row itself and 名称変更 do.
TEST_F(GroupPaneRunTest, AMarkupNameOrRemarkShowsAsWrittenInTheInfoAreaAndTooltips)
{
    ASSERT_EQ(SendFromHost(HostFile("site.dat", "--points 200 --name '<b>host</b> &lt;i&gt;'")), 0);
    RefreshTree();
    const std::uint64_t site = GroupKey(0);
    const NodeKey node{NodeKind::Group, site, 0};
    const auto label = [&](const std::string& text) -> CElidedLabel* {
        for (CElidedLabel* l : Pane().InfoPanel()->findChildren<CElidedLabel*>())
            if (l->FullText().toStdString() == text)
                return l;
        return nullptr;
    };
    // What the info area, its tooltips and the row's tooltip show of the group.
    struct Shown {
        std::string name, nameTip, remark, remarkTip, rowTip;
    };
    const auto shown = [&](const std::string& name, const std::string& remark) {
        Shown s;
        ClickLabel(node);
        if (CElidedLabel* l = label(name)) {
            s.name = ShownText(*l).toStdString();
            s.nameTip = ShownToolTip(*l, QPoint(2, 2)).toStdString();
        }
        if (CElidedLabel* l = label(remark); l != nullptr && !remark.empty()) {
            s.remark = ShownText(*l).toStdString();
            s.remarkTip = ShownToolTip(*l, QPoint(2, 2)).toStdString();
        }
        s.rowTip = ShownToolTip(*Pane().Tree()->viewport(), ItemRect(Item(node)).center()).toStdString();
        return s;
    };
    // The panel cuts a text wider than itself with "…": what it shows is then the
    // text's start as written.
    const auto asWritten = [](const std::string& shownText, const std::string& text) {
        const std::string ellipsis = "\u2026";
        if (shownText == text)
            return true;
        return shownText.size() > ellipsis.size() && shownText.ends_with(ellipsis) &&
               text.starts_with(shownText.substr(0, shownText.size() - ellipsis.size()));
    };
    const auto expectAsWritten = [&](const std::string& name, const std::string& remark) {
        const Shown s = shown(name, remark);
        EXPECT_PRED2(asWritten, s.name, name) << "グループ名";
        EXPECT_EQ(s.nameTip, name) << "グループ名's tooltip";
        if (!remark.empty()) {
            EXPECT_PRED2(asWritten, s.remark, remark) << "備考";
            EXPECT_EQ(s.remarkTip, remark) << "備考's tooltip";
        }
        EXPECT_EQ(s.rowTip, name + " (点群)") << "the row's tooltip";
        EXPECT_EQ(Item(node)->text(0).toStdString(), name + " (点群)") << "the row";
    };
    {
        SCOPED_TRACE("the host's name");
        expectAsWritten("<b>host</b> &lt;i&gt;", "");
    }
    const std::pair<const char*, const char*> texts[] = {
        {"<b>x</b>", "<b>x</b>"},
        {"<i>italic</i> <u>u</u>", "memo"},
        {"&lt;i&gt;", "&amp; &lt;"},
        {"<p>two  spaces</p>", "<br>after a break"},
        {"<!DOCTYPE html><html>page</html>", "<font color=red>red</font>"},
        {"a < b & c > d", "plain"},
    };
    for (const auto& [name, remark] : texts) {
        SCOPED_TRACE(name);
        tessara::ScopedDialogScript dialogs;
        dialogs->Answer<CGroupPropDlg>([&](CGroupPropDlg::Values& v) {
            v.name = name;
            v.remark = remark;
            return tessara::IDOK;
        });
        ClickLabel(node);
        ChooseFromContextMenu(grouppane::kGroupProperty);
        ASSERT_EQ(Store().GetGroup(0)->m_name, name);
        ASSERT_EQ(Store().GetGroup(0)->m_memo, remark);
        RefreshTree();
        expectAsWritten(name, remark);
    }
    EXPECT_TRUE(ScriptedBoxes().ShownBoxes().empty());
}
