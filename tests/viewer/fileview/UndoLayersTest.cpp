// 元に戻す after a layer beside the groups was hidden with its box in the group
// pane: the elevation data (DEM), the CAD drawing and the part drawing stay hidden,
// as a group does, while the undone command's data come back; the host's shown
// TINs (command 19) leave the hidden data out.
#include "UndoViewFixture.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using namespace undotest;
using grouptree::NodeKey;
using grouptree::NodeKind;

const fs::path kSlopeGroup = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/slope-group.dat";

// Declared ahead so that LayerCase's std::function members can take an UndoLayersTest& before the
// class is defined.
class UndoLayersTest;

// A command on the site with the slope group, the box cleared after it, and the
// shown triangles the undo brings back.
struct LayerCase {
    const char* name;
    std::function<void(UndoLayersTest&)> prepare;  // a command before, not undone
    std::function<void(UndoLayersTest&)> command;
    // The group pane's node whose box the test clears once the command has run.
    NodeKey hidden;
    // How many more triangles ShownTins reports after the undo than while the layer was hidden. It
    // is 1 when the command deleted a face of the points' TIN, which is still shown, and 0 when
    // the deleted data belong to the hidden layer.
    int shownTrianglesBack;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const LayerCase& c, std::ostream* out) { *out << c.name; }

class UndoLayersTest : public UndoViewTest, public ::testing::WithParamInterface<LayerCase> {
public:
    // What the commands change: CAD figures, part-drawing points, the elevation
    // data's triangles, the groups' triangles.
    using Data = std::tuple<std::size_t, std::int64_t, int, int>;
    // Runs a frame first so that pending work lands, then reads under the view lock; the whole
    // tuple is compared at once by EXPECT_EQ.
    Data DataNow()
    {
        Frame();
        std::lock_guard lock(m_view->ViewMutex());
        int groupTriangles = 0;
        for (const auto& g : Store().m_groups)
            if (g) groupTriangles += g->GetTriangleCount();
        return {Store().m_elmList.size(), Store().PartPointCount(), Store().m_viewCloud.GetTriangleCount(), groupTriangles};
    }

    // 面削除 of a triangle of this TIN whose middle lies outside every other TIN's plan box.
    void DeleteFaceOf(const CVertexMng& tin, const std::vector<const CVertexMng*>& others)
    {
        // The fit from above puts the chosen centroid on screen for DeleteFaceAt.
        ASSERT_TRUE(Route(cmd::kShowUp));
        std::array<double, 3> at{};
        bool found = false;
        // Stops at the first triangle whose centroid lies outside every other TIN's plan box. The
        // centroid is reset on each pass because it is built up by summing.
        for (std::size_t t = 0; t < tin.m_triangles.size() && !found; ++t) {
            at = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const auto& v = tin.m_vertices[tin.m_triangles[t][k]];
                // The centroid is the mean of the three corners: corners (0,0), (3,0) and (0,3)
                // give (1,1).
                at[0] += v.x / 3.0, at[1] += v.y / 3.0, at[2] += v.z / 3.0;
            }
            found = true;
            for (const CVertexMng* other : others) {
                // The extremes start reversed so that any vertex narrows the box. A TIN without
                // vertices leaves the box inverted, so no point counts as inside it.
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (const auto& v : other->m_vertices)
                    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
                // The click can then pick only this TIN's face.
                found = found && !(at[0] >= x0 && at[0] <= x1 && at[1] >= y0 && at[1] <= y1);
            }
        }
        ASSERT_TRUE(found) << "no triangle apart from the other TINs";
        DeleteFaceAt(at[0], at[1], at[2]);
    }
    // Used as a prepare step: the scan gets a TIN before the command, and that TIN is not undone.
    void MeshThePoints() { MakeTinFromPoints(); }
    void FaceOfThePointsTin()
    {
        CPCloudMng* scan = Group("現況点群");
        ASSERT_NE(scan, nullptr);
        ASSERT_GT(scan->GetTriangleCount(), 0);
        const int before = scan->GetTriangleCount();
        // The elevation data and every other group must not own the clicked spot.
        std::vector<const CVertexMng*> others{&Store().m_viewCloud};
        for (const auto& g : Store().m_groups)
            if (g && g.get() != scan) others.push_back(g.get());
        DeleteFaceOf(*scan, others);
        // Exactly one face is gone, so the command changed the data and left an undo step.
        ASSERT_EQ(scan->GetTriangleCount(), before - 1);
    }
    void FaceOfTheDem()
    {
        const int before = Store().m_viewCloud.GetTriangleCount();
        ASSERT_GT(before, 0);
        DeleteFaceOf(Store().m_viewCloud, {});
        ASSERT_EQ(Store().m_viewCloud.GetTriangleCount(), before - 1);
    }
    void CadFigureDeleted()
    {
        PT p;
        {
            std::lock_guard lock(m_view->ViewMutex());
            ASSERT_FALSE(Store().m_elmList.empty());
            // Read under the lock because the store is shared with the view. The figure's first
            // point is the place clicked to select it.
            p = Store().m_elmList.front().m_ptLists.at(0).at(0);
        }
        const std::size_t before = Store().m_elmList.size();
        ASSERT_TRUE(Route(cmd::kShowUp));
        ASSERT_TRUE(Route(cmd::kCadSelect));
        Frame();
        ClickView(At(p.x(), p.y(), p.z()));
        // Queued before Delete, which asks a yes/no question before deleting.
        m_boxes->QueueAnswer(tessara::IDYES);
        Key(Qt::Key_Delete);
        // Routing CAD select a second time leaves the selection mode.
        ASSERT_TRUE(Route(cmd::kCadSelect));
        Frame();
        ASSERT_LT(Store().m_elmList.size(), before);
    }
    void PartPointsDeleted()
    {
        ASSERT_GT(Store().PartPointCount(), 0);
        DeleteGroupNode({NodeKind::PartPoints, 0, 0});
        ASSERT_EQ(Store().PartPointCount(), 0);
    }
};

} // namespace

TEST_P(UndoLayersTest, AHiddenLayerStaysHiddenWhenTheCommandBeforeIsUndone)
{
    const LayerCase& c = GetParam();
    SendHostFile("--site --spacing 0.5");
    SendCopyOf(kSlopeGroup);
    ASSERT_GT(Store().m_viewCloud.GetTriangleCount(), 0) << "the slope group brings elevation data";
    if (c.prepare) c.prepare(*this);
    // Taken after prepare, so the undo must return exactly here and no further back.
    const Data beforeCommand = DataNow();

    c.command(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(CanUndo());
    ClickBox(c.hidden);
    // Clearing the box sets the node's show flag to 0.
    ASSERT_EQ(*grouptree::ShowFlag(Store(), c.hidden), 0);
    // The TINs and triangles handed to the host while the layer is hidden, for comparison after
    // the undo.
    const std::pair<int, int> hiddenTins = ShownTins();

    ASSERT_TRUE(Undo());
    EXPECT_EQ(DataNow(), beforeCommand) << "the command is undone";
    EXPECT_EQ(*grouptree::ShowFlag(Store(), c.hidden), 0) << "the layer is shown again";
    const QTreeWidgetItem* item = Pane().ItemOf(c.hidden);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
    const std::pair<int, int> tins = ShownTins();
    EXPECT_EQ(tins.first, hiddenTins.first) << "TINs handed to the host";
    // Only the undone data on layers still shown add triangles; the hidden layer adds none.
    EXPECT_EQ(tins.second, hiddenTins.second + c.shownTrianglesBack) << "triangles handed to the host";
}

// Each instance's name comes from its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Layers, UndoLayersTest,
    ::testing::Values(
        LayerCase{"DemHiddenAfterAFaceOfThePointsTinWasDeleted", &UndoLayersTest::MeshThePoints,
                  &UndoLayersTest::FaceOfThePointsTin, {NodeKind::CloudRoot, 0, 0}, 1},
        LayerCase{"DemHiddenAfterItsOwnFaceWasDeleted", {}, &UndoLayersTest::FaceOfTheDem, {NodeKind::CloudRoot, 0, 0}, 0},
        LayerCase{"CadHiddenAfterAFigureWasDeleted", {}, &UndoLayersTest::CadFigureDeleted, {NodeKind::CadRoot, 0, 0}, 0},
        LayerCase{"PartDrawingHiddenAfterItsPointsWereDeleted", {}, &UndoLayersTest::PartPointsDeleted,
                  {NodeKind::PartRoot, 0, 0}, 0}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });
