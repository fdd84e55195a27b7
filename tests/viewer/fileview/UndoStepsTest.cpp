// 元に戻す after sequences a user runs: an edit, then a group-pane command or an
// open, then the undo. The undo puts back what the undone command changed on the
// groups it changed, wherever they stand in the list by then; groups made,
// renamed or copied since stay as they are, groups the command made go, a model
// opened since has nothing to undo, and the TIN's picture stays unless the
// command replaced it.
#include "UndoViewFixture.h"

#include "tests/viewer/files/FakeHostServer.h"

#include "platform/ScratchFolder.h"
#include "viewer/files/ViewProgress.h"

#include <QImage>

#include <fstream>
#include <set>

namespace {

using namespace undotest;
using grouptree::NodeKind;

const fs::path kSlopeGroup = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/slope-group.dat";
constexpr int kSitePoints = 12380;  // the site's ground scan at 0.5 m
constexpr unsigned kFetchTexture = 32792;

// The plan box of a group's points and its lowest elevation.
struct Box {
    double x0, y0, x1, y1, z;
};
Box BoxOf(const CPCloudMng& g)
{
    return {g.GetPCloudMinX(), g.GetPCloudMinY(), g.GetPCloudMaxX(), g.GetPCloudMaxY(), g.GetPCloudMinZ()};
}

// The middle of a TIN's triangle t.
std::array<double, 3> Centre(const CVertexMng& tin, std::size_t t)
{
    std::array<double, 3> c{};
    for (int k = 0; k < 3; ++k) {
        const auto& v = tin.m_vertices[tin.m_triangles[t][k]];
        c[0] += v.x / 3.0, c[1] += v.y / 3.0, c[2] += v.z / 3.0;
    }
    return c;
}

class UndoStepsTest : public UndoViewTest {
protected:
    // テクスチャ更新 answered by the host with a picture of 2 x 2 dark pixels.
    void FetchDarkTexture()
    {
        const fs::path host = m_work / "host";
        fs::create_directories(host);
        const unsigned char bitmap[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                                        1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
        std::ofstream(host / "texture.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bitmap), sizeof bitmap);
        FakeHost fake(host.string(), 1);
        m_boxes->QueueAnswer(tessara::IDYES);
        ASSERT_TRUE(Route(kFetchTexture));
    }

    // The site's ground scan, seen from above, with its western third selected.
    std::uint64_t SiteWithWestSelected()
    {
        SendHostFile("--site --spacing 0.5");
        const std::uint64_t scan = IdOf("現況点群");
        EXPECT_NE(scan, 0u);
        EXPECT_TRUE(Route(cmd::kShowUp));
        Frame();
        const Box b = BoxOf(*Group(scan));
        SelectRectangle(b.x0 - 1, b.y0 - 1, b.x0 + (b.x1 - b.x0) / 3, b.y1 + 1, b.z);
        EXPECT_GT(SelectedPoints(), 0u);
        return scan;
    }
};

} // namespace

// The copy made after a deletion is left alone by the deletion's undo, which
// brings the deleted points back to the group they came from.
TEST_F(UndoStepsTest, ACopyMadeAfterADeletionKeepsItsPointsWhenTheDeletionIsUndone)
{
    const std::uint64_t scan = SiteWithWestSelected();
    ASSERT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
    const int left = kSitePoints - static_cast<int>(SelectedPoints());
    DeleteSelectedPoints();
    ASSERT_EQ(Group(scan)->GetCloudPointSize(), left);

    CopyGroup(scan);
    const std::uint64_t copy = IdOf("現況点群(1)");
    ASSERT_NE(copy, 0u);
    ASSERT_EQ(Group(copy)->GetCloudPointSize(), left);
    EXPECT_EQ(SimPoints(), 2 * left);

    ASSERT_TRUE(Undo());
    ASSERT_NE(Group(copy), nullptr);
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
    EXPECT_EQ(Group(copy)->GetCloudPointSize(), left) << "the copy keeps its points";
    EXPECT_EQ(Group(copy)->m_name, "現況点群(1)");
    EXPECT_EQ(Group(scan)->m_nShowGroup, 0) << "the copy hid its source, and that stays";
    EXPECT_EQ(SimPoints(), kSitePoints + left);
    EXPECT_FALSE(CanUndo());
}

// A TIN edit undone after a copy was put between the groups: each group gets its
// own TIN and name back, the copy none of the slope's.
TEST_F(UndoStepsTest, ACopyBetweenTheGroupsTakesNothingOfAnotherGroupsTinWhenATinEditIsUndone)
{
    SendHostFile("--site --spacing 0.5");
    SendCopyOf(kSlopeGroup);
    const std::uint64_t scan = IdOf("現況点群"), slope = IdOf("斜面点群");
    ASSERT_NE(scan, 0u);
    ASSERT_NE(slope, 0u);
    ASSERT_TRUE(Route(cmd::kShowUp));
    // 点群からTIN on the slope alone: the scan and the elevation data are hidden.
    ClickBox({NodeKind::Group, scan, 0});
    ClickBox({NodeKind::CloudRoot, 0, 0});
    MakeTinFromPoints();
    ClickBox({NodeKind::Group, scan, 0});
    ASSERT_GT(Group(slope)->GetTriangleCount(), 0);
    const SceneState before = State();

    const auto face = Centre(*Group(slope), 0);
    DeleteFaceAt(face[0], face[1], face[2]);
    ASSERT_EQ(static_cast<std::size_t>(Group(slope)->GetTriangleCount()), before.groups.at(slope).faces.size() - 1);

    CopyGroup(scan);
    const std::uint64_t copy = IdOf("現況点群(1)");
    ASSERT_NE(copy, 0u);
    ASSERT_EQ(grouptree::FindGroup(Store(), copy), grouptree::FindGroup(Store(), scan) + 1) << "right after its source";

    ASSERT_TRUE(Undo());
    const SceneState after = State();
    EXPECT_EQ(after.groups.at(slope), before.groups.at(slope)) << Differences(before.groups.at(slope), after.groups.at(slope));
    ASSERT_EQ(after.groups.count(copy), 1u);
    const GroupState& copied = after.groups.at(copy);
    EXPECT_EQ(copied.name, "現況点群(1)");
    EXPECT_TRUE(copied.faces.empty()) << "the copy has no TIN";
    EXPECT_EQ(copied.points, before.groups.at(scan).points);
    std::multiset<std::string> names;
    for (const auto& [id, g] : after.groups) names.insert(g.name);
    EXPECT_EQ(names, (std::multiset<std::string>{"現況点群", "現況点群(1)", "斜面点群"}));
    EXPECT_EQ(Pane().ItemOf({NodeKind::Group, copy, 0})->text(0).toStdString(), "現況点群(1) (点群)");
}

// A rename after a deletion is no part of the deletion: its undo keeps the new name.
TEST_F(UndoStepsTest, ANameGivenAfterADeletionStaysWhenTheDeletionIsUndone)
{
    const std::uint64_t scan = SiteWithWestSelected();
    DeleteSelectedPoints();
    ASSERT_LT(Group(scan)->GetCloudPointSize(), kSitePoints);
    RenameGroup(scan, "現況点群A");
    ASSERT_EQ(Group(scan)->m_name, "現況点群A");

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Group(scan)->m_name, "現況点群A");
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
    EXPECT_EQ(Pane().ItemOf({NodeKind::Group, scan, 0})->text(0).toStdString(), "現況点群A (点群)");
}

// Opening a model ends the undo history of the scene it replaces, whether the old
// scene held fewer groups than the model or more.
class UndoAfterOpenTest : public UndoStepsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UndoAfterOpenTest, AModelOpenedAfterADeletionHasNothingToUndo)
{
    SiteWithWestSelected();
    if (GetParam()) SendCopyOf(kSlopeGroup);
    DeleteSelectedPoints();
    ASSERT_TRUE(CanUndo());

    OpenExample("examples/viewer/site.tpf");
    const SceneState opened = State();
    ASSERT_EQ(opened.groups.size(), 1u);
    const GroupState& ground = opened.groups.begin()->second;
    ASSERT_EQ(ground.name, "地盤");
    ASSERT_EQ(ground.points.size(), 150u);
    ASSERT_EQ(ground.faces.size(), 252u);
    EXPECT_FALSE(CanUndo()) << "元に戻す shows that nothing can be undone";

    m_boxes->Clear();
    EXPECT_FALSE(Undo());
    const SceneState now = State();
    EXPECT_EQ(now.groups, opened.groups);
    EXPECT_TRUE(m_boxes->ShownBoxes().empty());
    EXPECT_NE(m_view->LastStatusText(), filetexts::kUndoDone);
}

INSTANTIATE_TEST_SUITE_P(Scenes, UndoAfterOpenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("MoreGroupsThanTheModel") : std::string("OneGroup");
                         });

// The groups a registration or a host load added go with their undo: the store
// holds no empty group afterwards, and the next group takes the next colour.
TEST_F(UndoStepsTest, UndoingARegistrationOrAHostLoadLeavesNoGroupBehind)
{
    const std::uint64_t scan = SiteWithWestSelected();
    RegisterSelection("登録");
    ASSERT_EQ(Store().GetGroupCount(), 2);
    ASSERT_LT(Group(scan)->GetCloudPointSize(), kSitePoints);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Store().GetGroupCount(), 1);
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);

    SendCopyOf(kSlopeGroup);
    ASSERT_EQ(Store().GetGroupCount(), 2);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Store().GetGroupCount(), 1);

    SendCopyOf(kSlopeGroup);
    ASSERT_EQ(Store().GetGroupCount(), 2);
    const CPCloudMng* slope = Group("斜面点群");
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->m_nColor, CModelDataMng::GetDefPointCloudGroupCol(1)) << "the colour of the second group";

    // Points registered into a listed group: its remark and colour come back too.
    const COLORREF colour = slope->m_nColor;
    const std::string memo = slope->m_memo;
    const Box b = BoxOf(*Group(scan));
    SelectRectangle(b.x0 - 1, b.y0 - 1, b.x0 + 5, b.y0 + 5, b.z);
    ASSERT_GT(SelectedPoints(), 0u);
    RegisterSelection("", 1);
    ASSERT_EQ(Group("斜面点群")->m_nColor, COLORREF(0x00336699));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Group("斜面点群")->m_nColor, colour);
    EXPECT_EQ(Group("斜面点群")->m_memo, memo);
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
}

// A face deleted from the model's textured TIN and brought back keeps the picture:
// the TIN is drawn as before, and the picture's copy stays in the view's own
// scratch folder.
TEST_F(UndoStepsTest, UndoingATinEditKeepsTheModelsPicture)
{
    OpenExample("examples/viewer/site.tpf");
    ASSERT_NE(m_view->BuffersState().texture, nullptr);
    ASSERT_TRUE(Route(cmd::kPictureTexture));
    ASSERT_EQ(m_view->Settings().tinPictureMode, 3);
    const std::uint64_t ground = IdOf("地盤");
    ASSERT_NE(ground, 0u);
    ASSERT_EQ(Group(ground)->GetTriangleCount(), 252);
    const auto face = Centre(*Group(ground), 126);
    const QPoint where = At(face[0], face[1], face[2]);
    const QImage before = Frame();

    DeleteFaceAt(face[0], face[1], face[2]);
    ASSERT_EQ(Group(ground)->GetTriangleCount(), 251);
    ASSERT_TRUE(Undo());
    const QImage after = Frame();
    EXPECT_EQ(Group(ground)->GetTriangleCount(), 252);
    EXPECT_NE(m_view->BuffersState().texture, nullptr) << "the picture stays on the TIN";
    EXPECT_EQ(after.pixel(where), before.pixel(where)) << "the face is drawn with its picture again";

    const std::string copy = m_view->TextureCopyPath();
    EXPECT_TRUE(tessara::FileExists(copy)) << copy;
    EXPECT_EQ(copy.rfind(m_view->FilesState().scratch->Path(), 0), 0u) << copy;
    EXPECT_FALSE(tessara::FileExists(tessara::TempFolder() + "~KorfelModel_Texture.tmp"));
    EXPECT_FALSE(tessara::FileExists(tessara::TempFolder() + "~tmp_Texture.bmp"));
}

// A picture fetched from the host replaces the model's; its undo brings the
// model's picture back where it lay.
TEST_F(UndoStepsTest, UndoingATextureUpdatePutsThePreviousPictureBack)
{
    OpenExample("examples/viewer/site.tpf");
    ASSERT_TRUE(Route(cmd::kPictureTexture));
    const std::uint64_t ground = IdOf("地盤");
    ASSERT_NE(ground, 0u);
    const auto face = Centre(*Group(ground), 126);
    const QPoint where = At(face[0], face[1], face[2]);
    const QImage before = Frame();
    const std::string copy = m_view->TextureCopyPath();
    const std::optional<std::string> picture = tessara::ReadWholeFile(copy);
    ASSERT_TRUE(picture.has_value());
    const auto placement = m_view->FilesState().scene.texturePlacement;

    FetchDarkTexture();
    Frame();
    ASSERT_NE(tessara::ReadWholeFile(copy), picture) << "the host's picture is on the TIN";
    ASSERT_NE(m_view->FilesState().scene.texturePlacement, placement);

    ASSERT_TRUE(Undo());
    const QImage after = Frame();
    EXPECT_NE(m_view->BuffersState().texture, nullptr);
    EXPECT_EQ(tessara::ReadWholeFile(copy), picture) << "the model's picture is back";
    EXPECT_EQ(m_view->FilesState().scene.texturePlacement, placement);
    EXPECT_EQ(after.pixel(where), before.pixel(where));
}

// A picture fetched from the host while the TIN shows its picture already is drawn
// at once: the view shows what a fresh frame of the scene shows, not the old picture.
TEST_F(UndoStepsTest, ATextureFromTheHostIsDrawnAtOnce)
{
    OpenExample("examples/viewer/site.tpf");
    ASSERT_TRUE(Route(cmd::kPictureTexture));
    ASSERT_EQ(m_view->Settings().tinPictureMode, 3);
    const std::uint64_t ground = IdOf("地盤");
    ASSERT_NE(ground, 0u);
    const auto face = Centre(*Group(ground), 126);
    const QPoint where = At(face[0], face[1], face[2]);
    const QImage before = Frame();

    FetchDarkTexture();
    ASSERT_FALSE(HasFatalFailure());
    // What the window shows now, no redraw asked for by the test.
    QApplication::processEvents();
    const QImage shown = m_view->grabFramebuffer();
    const QImage fresh = Frame();
    ASSERT_NE(fresh.pixel(where), before.pixel(where)) << "the host's picture lies on the face";
    EXPECT_EQ(shown.pixel(where), fresh.pixel(where)) << "the old picture is still drawn";
    EXPECT_EQ(m_view->Settings().tinPictureMode, 3);
}

// テクスチャ更新 in a scene without a TIN: the box says there is none, nothing is
// changed and no step is kept. With no step held 元に戻す stays off; with a
// deletion before it, 元に戻す still undoes that deletion.
TEST_F(UndoStepsTest, ATextureUpdateWithoutATinSaysSoAndKeepsNoStep)
{
    SendHostFile("--points 400");
    const std::uint64_t scan = m_view->ModelStore().GetGroupCount() == 1
                                   ? grouptree::GroupId(*m_view->ModelStore().GetGroup(0))
                                   : 0;
    ASSERT_NE(scan, 0u);
    ASSERT_TRUE(Route(cmd::kShowUp));
    Frame();
    const auto placement = m_view->FilesState().scene.texturePlacement;
    const int pictureMode = m_view->Settings().tinPictureMode;
    for (const bool deletedBefore : {false, true}) {
        SCOPED_TRACE(deletedBefore ? "after a deletion" : "no step held");
        const int kept = Group(scan)->GetCloudPointSize();
        if (deletedBefore) {
            const Box b = BoxOf(*Group(scan));
            SelectRectangle(b.x0 - 1, b.y0 - 1, b.x0 + (b.x1 - b.x0) / 3, b.y1 + 1, b.z);
            DeleteSelectedPoints();
            ASSERT_LT(Group(scan)->GetCloudPointSize(), kept);
        }
        ASSERT_EQ(CanUndo(), deletedBefore);
        const std::size_t steps = m_view->FilesState().undo0.Size();
        m_boxes->Clear();
        FetchDarkTexture();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<std::string> boxes;
        for (const auto& shown : m_boxes->ShownBoxes()) boxes.push_back(shown.text);
        EXPECT_EQ(boxes, std::vector<std::string>{"テクスチャを貼るTINが存在しません。"}) << "nothing to ask about";
        EXPECT_EQ(m_view->LastStatusText(), "準備完了");
        EXPECT_EQ(m_view->FilesState().undo0.Size(), steps) << "no step for a change not made";
        EXPECT_EQ(CanUndo(), deletedBefore);
        EXPECT_EQ(m_view->BuffersState().texture, nullptr);
        EXPECT_EQ(m_view->FilesState().scene.texturePlacement, placement);
        EXPECT_EQ(m_view->Settings().tinPictureMode, pictureMode);
        if (deletedBefore) {
            ASSERT_TRUE(Undo());
            EXPECT_EQ(Group(scan)->GetCloudPointSize(), kept) << "元に戻す undid the deletion";
            EXPECT_FALSE(CanUndo());
        }
    }
}
