/*
 * Tests the screen pick of model points and figures against known geometry. WalkCandidates lists
 * every point number whose pick colour matches an id: the id itself plus each multiple of 0xFFFFFF
 * added to it, while below a count. IdFromColour and IdOfNumber convert between colour bytes, ids
 * and numbers. The ScenePickTest fixture builds a store and an orthographic 100 by 100 projector,
 * so window pixels equal model units. Pick feeds PickScene, which reports a Hit with kind, ids,
 * model point and elevation flag for cloud points, TIN vertices, part points and CAD figures,
 * honouring show flags and Options. BestCandidate and CadFigureAt are checked directly for their
 * tolerance and tie rules.
 */
#include "viewer/commands/ScenePick.h"

#include "outside/CModelDataMng.h"
#include "outside/StoreMarkers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace scenepick;

// Point numbers repeat their pick colour every kSpan numbers: IdOfNumber(kSpan) is 0 again.
constexpr std::int64_t kSpan = 0xFFFFFF;

// ---- the candidate walk ----

struct WalkCase {
    const char* name;
    std::int64_t id;
    std::int64_t count;
    // The numbers the walk is expected to report, in order.
    std::vector<std::int64_t> visited;
};

class CandidateWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CandidateWalkTest, VisitsEveryNumberOfTheIdBelowTheCount)
{
    std::vector<std::int64_t> visited;
    // The callback collects each number and answers true to keep walking.
    WalkCandidates(GetParam().id, GetParam().count, [&](std::int64_t n) {
        visited.push_back(n);
        return true;
    });
    EXPECT_EQ(visited, GetParam().visited);
}

// Traces: id 5 with count kSpan + 6 gives 5 and kSpan + 5, since 2 x kSpan + 5 is past the count;
// a count of exactly kSpan + 5 stops before kSpan + 5; an id that is negative or not below the
// count gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CandidateWalkTest,
    ::testing::Values(WalkCase{"empty_source", 0, 0, {}}, WalkCase{"id_beyond_the_count", 5, 5, {}},
                      WalkCase{"one_below_the_span", 5, 6, {5}},
                      WalkCase{"count_exactly_at_the_repeat", 5, kSpan + 5, {5}},
                      WalkCase{"count_past_the_repeat", 5, kSpan + 6, {5, kSpan + 5}},
                      WalkCase{"id_zero_three_times", 0, 2 * kSpan + 1, {0, kSpan, 2 * kSpan}},
                      WalkCase{"largest_id", kSpan - 1, 2 * kSpan, {kSpan - 1, 2 * kSpan - 1}},
                      WalkCase{"negative_id", -1, 100, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CandidateWalk, AVisitAnsweringFalseEndsTheWalk)
{
    int visits = 0;
    // The visit answers true on its first call (1 < 2) and false on its second, so of the five
    // numbers below 5 x kSpan only two are visited.
    WalkCandidates(1, 5 * kSpan, [&](std::int64_t) { return ++visits < 2; });
    EXPECT_EQ(visits, 2);
}

struct IdCase {
    std::uint8_t r, g, b;
    std::uint32_t id;
};

TEST(PickIds, ColourBytesReadRedLowBlueHigh)
{
    // Red is the low byte and blue the high one: (0x12, 0x34, 0x56) reads as 0x563412.
    for (const IdCase c : {IdCase{0, 0, 0, 0}, IdCase{1, 0, 0, 1}, IdCase{0, 1, 0, 0x100}, IdCase{0, 0, 1, 0x10000},
                           IdCase{0x12, 0x34, 0x56, 0x563412}, IdCase{0xFE, 0xFF, 0xFF, 0xFFFFFE}})
        EXPECT_EQ(IdFromColour(c.r, c.g, c.b), c.id);
    // Numbers repeat their colour every 0xFFFFFF.
    EXPECT_EQ(IdOfNumber(0), 0u);
    EXPECT_EQ(IdOfNumber(kSpan - 1), 0xFFFFFEu);
    EXPECT_EQ(IdOfNumber(kSpan), 0u);
    EXPECT_EQ(IdOfNumber(kSpan + 7), 7u);
    // IdOfNumber is the number modulo kSpan: 3 x kSpan + 7 gives 7.
    EXPECT_EQ(IdOfNumber(3 * kSpan + 7), 7u);
}

// ---- picks in a known frame ----

// A 100 x 100 window looking straight down on model x, y in 0..100: window
// pixels are model units, and a higher z lies nearer the eye.
class ScenePickTest : public ::testing::Test {
protected:
    ScenePickTest()
    {
        QMatrix4x4 projection;
        // Model x and y from 0 to 100 span the whole window, with z from -10 to 10 as depth; the
        // model-view matrix is the identity.
        projection.ortho(0.0f, 100.0f, 0.0f, 100.0f, -10.0f, 10.0f);
        // A 100 x 100 viewport at the origin, so one window pixel is one model unit.
        m_projector = ScreenProjector(QMatrix4x4(), projection, {0, 0, 100, 100});
    }
    CPCloudMng& AddGroup(std::initializer_list<PT> points)
    {
        // The group is built outside the store and then moved into it; the returned reference
        // still names the same object, which the store now owns.
        auto group = std::make_unique<CPCloudMng>();
        for (const PT& p : points)
            group->AddCloudPoint(float(p.x()), float(p.y()), float(p.z()), 0, 0.0);
        CPCloudMng& ref = *group;
        m_store.AddGroup(std::move(group));
        return ref;
    }
    static void AddTin(CVertexMng& tin, std::initializer_list<PT> vertices)
    {
        for (const PT& v : vertices)
            tin.AddVertex(float(v.x()), float(v.y()), float(v.z()));
        // The triangle always uses indices 0, 1 and 2, which are the vertices just added only when
        // the TIN started empty, as it does in every call here.
        tin.m_triangles.emplace_back(0, 1, 2);
    }
    // (x, y) with y from the window's top, as the mouse gives it.
    std::optional<Hit> Pick(double x, double yUp, const Options& options = Options{})
    {
        // yUp counts from the window's bottom, like model y; PickScene takes y from the top, so a
        // model y of 70 reaches it as 30.
        return PickScene(m_store, m_projector, x, 100.0 - yUp, options);
    }
    static Options WithTinVertices()
    {
        Options o;
        // Without this option no TIN vertex is picked, as the TIN test shows.
        o.tinVerticesShown = true;
        return o;
    }

    // The store and projector that every pick in this fixture reads.
    CModelDataMng m_store;
    ScreenProjector m_projector;
};

TEST_F(ScenePickTest, AnEmptyPixelIsNoHit)
{
    AddGroup({PT(10, 10, 0)});
    // The only point lies 40 pixels from the cursor in both axes.
    EXPECT_FALSE(Pick(50, 50));
}

TEST_F(ScenePickTest, APointUnderTheCursorGivesItsGroupAndIndexAndModelPoint)
{
    // With a zero rendering centre, the reported model point equals the stored coordinates.
    m_store.SetRenderingCenterPt(PT(0, 0, 0));
    AddGroup({PT(10, 10, 0), PT(50, 50, 2)});
    const auto hit = Pick(50, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kCloudPoint);
    // ids are the group, then the point index: point 1 of group 0.
    EXPECT_EQ(hit->ids, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(hit->point.x(), 50.0);
    EXPECT_DOUBLE_EQ(hit->point.z(), 2.0);
    // A cloud point carries an elevation, so the flag is 1.
    EXPECT_EQ(hit->elevationFlag, 1);
}

TEST_F(ScenePickTest, OfTwoGroupsWithTheSameIndexTheOneNearerTheEyeInPlanIsReported)
{
    // Index 0 of both groups: the second group's point covers the pixel, the
    // first's lies 3 pixels off, inside the tolerance but farther in plan.
    AddGroup({PT(53, 50, 5)});
    AddGroup({PT(51, 50, 0)});
    const auto hit = Pick(50, 50);
    ASSERT_TRUE(hit);
    // Only the plan distance decides: group 0's point at z 5 lies in front of the other, yet it
    // loses.
    EXPECT_EQ(hit->ids, (std::vector<int>{1, 0}));
    // Equal distances: the first group wins.
    m_store.GetGroup(0)->m_points[0].x = 49.0f;
    const auto tie = Pick(50, 50);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->ids, (std::vector<int>{0, 0}));
}

TEST_F(ScenePickTest, AnotherIndexWithinTheToleranceIsNoCandidate)
{
    // The point in front under the cursor is index 0; index 1 of the other group
    // is nearer in plan but carries another id.
    AddGroup({PT(52, 50, 5)});
    // Group 1's index 0 lies far off, so besides group 0 no group offers a close candidate for id
    // 0.
    AddGroup({PT(-100, -100, 0), PT(50, 50, 0)});
    const auto hit = Pick(50, 50);
    ASSERT_TRUE(hit);
    // The pick stays with group 0's index 0, although group 1's index 1 sits exactly under the
    // cursor.
    EXPECT_EQ(hit->ids, (std::vector<int>{0, 0}));
}

struct HiddenCase {
    const char* name;
    // Show flags for the store root, the hidden group and that group's point cloud; 0 hides.
    int root, group, points;
};

class HiddenGroupTest : public ScenePickTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenGroupTest, AHiddenGroupIsNeverPickedNorHidesAShownOne)
{
    // The hidden group's point lies nearer the eye right under the cursor.
    CPCloudMng& hidden = AddGroup({PT(50, 50, 9)});
    AddGroup({PT(51, 51, 0)});
    hidden.m_nShowGroup = GetParam().group;
    hidden.m_nShowPCloud = GetParam().points;
    m_store.m_nShowRoot = GetParam().root;
    const auto hit = Pick(50, 50);
    // With the root hidden, no group is drawn at all.
    if (GetParam().root == 0) {
        EXPECT_FALSE(hit) << "nothing is drawn";
        return;
    }
    ASSERT_TRUE(hit);
    // The shown group's point, one pixel off diagonally, is picked, although the hidden point lies
    // in front of it right under the cursor.
    EXPECT_EQ(hit->ids, (std::vector<int>{1, 0}));
    // Alone, the hidden group gives nothing.
    m_store.GetGroup(1)->m_nShowGroup = 0;
    EXPECT_FALSE(Pick(50, 50));
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenGroupTest,
                         ::testing::Values(HiddenCase{"group_hidden", 1, 0, 1}, HiddenCase{"points_hidden", 1, 1, 0},
                                           HiddenCase{"root_hidden", 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenePickTest, AGroupsGridOnlySparesWorkAndAStaleGridIsNotTrusted)
{
    // A lattice with heights rising with the index: the pick under a pixel is the
    // highest index drawn over it, whichever order the points are read in.
    const auto lattice = [](CPCloudMng& g) {
        // Point (i, j) sits at (i + 0.25, j + 0.25), and z rises by 1e-4 with each index j x 100 +
        // i, giving one point per pixel.
        for (int j = 0; j < 100; ++j)
            for (int i = 0; i < 100; ++i)
                g.AddCloudPoint(i + 0.25f, j + 0.25f, (j * 100 + i) * 1e-4f, 0, 0.0);
    };
    CPCloudMng& plain = AddGroup({});
    lattice(plain);
    std::vector<std::vector<int>> expected;
    const std::vector<std::pair<double, double>> pixels{{0, 0}, {50, 50}, {10, 90}, {99, 3}, {73.5, 21}};
    // Reference picks on a group without a grid.
    for (auto [x, y] : pixels) {
        const auto hit = Pick(x, y);
        ASSERT_TRUE(hit);
        expected.push_back(hit->ids);
    }
    // Hiding the first group leaves only the gridded copy to answer.
    plain.m_nShowGroup = 0;
    CPCloudMng& gridded = AddGroup({});
    lattice(gridded);
    gridded.CreateGrid();
    // CreateGrid must build more than one cell, or the check would not go through the grid.
    ASSERT_GT(gridded.m_grid.size(), 1u);
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const auto hit = Pick(pixels[k].first, pixels[k].second);
        ASSERT_TRUE(hit);
        // The gridded group, now group 1, must give the same point index at every pixel.
        EXPECT_EQ(hit->ids, (std::vector<int>{1, expected[k][1]})) << k;
    }
    // A point added since the grid was built is still found.
    gridded.AddCloudPoint(120.0f, 50.0f, 5.0f, 0, 0.0);
    // Added at x 120, outside the lattice, then moved into the window at (50, 60.5) with z 5,
    // above every lattice point; it is index 10000, after the 100 x 100 lattice.
    m_store.GetGroup(1)->m_points.back().x = 50.0f;
    m_store.GetGroup(1)->m_points.back().y = 60.5f;
    const auto added = Pick(50, 60);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ids, (std::vector<int>{1, 10000}));
}

TEST_F(ScenePickTest, TheNumbersAfterTheSpanAreCandidatesToo)
{
    // A source of 2 x 0xFFFFFF + 10 points that only exist when read: 5 lies far
    // off, 5 + 0xFFFFFF two pixels from the cursor, 5 + 2 x 0xFFFFFF one pixel.
    const Source source{2 * kSpan + 10, [](std::int64_t i, PT& user) {
                            // Reads point i as a user point; only the three numbers that
                            // WalkCandidates gives for id 5 are expected to be read.
                            if (i == 5) user = PT(90, 90, 0);
                            else if (i == kSpan + 5) user = PT(52, 50, 0);
                            else if (i == 2 * kSpan + 5) user = PT(50, 51, 0);
                            else ADD_FAILURE() << "visited " << i;
                            return true;
                        }};
    PT eye;
    // Unprojects pixel (50, 50) at depth 0 into the model point the frame measures from.
    ASSERT_TRUE(m_projector.UnprojectModel(50, 50, 0.0, eye));
    const Frame frame{m_store, m_projector, 50, 50, eye};
    // Id 5, with a tolerance of 5 pixels.
    const auto best = BestCandidate(source, 5, frame, 5);
    ASSERT_TRUE(best);
    // The plan distances are about 56.6, 2 and 1 pixels, so the nearest, number 2 x kSpan + 5,
    // wins with a distance of 1.
    EXPECT_EQ(best->index, 2 * kSpan + 5);
    EXPECT_DOUBLE_EQ(best->distance, 1.0);
    // Beyond the tolerance nothing is accepted.
    EXPECT_FALSE(BestCandidate(source, 5, frame, 0));
}

TEST_F(ScenePickTest, TinVerticesArePickedOnlyWhileShownWithTheirKindAndIds)
{
    CPCloudMng& group = AddGroup({});
    AddTin(group, {PT(10, 10, 0), PT(50, 50, 0), PT(90, 10, 0)});
    // The group has no cloud points and vertices are switched off, so nothing is found.
    EXPECT_FALSE(Pick(50, 50)) << "vertices switched off";
    // One pixel off diagonally from vertex 1 at (50, 50), which is within the tolerance.
    auto hit = Pick(51, 49, WithTinVertices());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kGroupTinVertex);
    EXPECT_EQ(hit->ids, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(hit->point.x(), 50.0);
    group.m_nShowTin = 0;
    EXPECT_FALSE(Pick(50, 50, WithTinVertices())) << "a hidden TIN";

    AddTin(m_store.m_viewCloud, {PT(20, 20, 0), PT(30, 20, 0), PT(30, 30, 0)});
    // The view cloud's TIN reports only the vertex index: vertex 2, at (30, 30).
    hit = Pick(30, 30, WithTinVertices());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kViewCloudTinVertex);
    EXPECT_EQ(hit->ids, (std::vector<int>{2}));

    AddTin(m_store.m_cadTin, {PT(70, 70, 0), PT(80, 70, 0), PT(80, 80, 0)});
    // The CAD TIN also reports only the vertex index: vertex 1, at (80, 70).
    hit = Pick(80, 70, WithTinVertices());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kCadTinVertex);
    EXPECT_EQ(hit->ids, (std::vector<int>{1}));
    m_store.m_nShowCADTin = 0;
    EXPECT_FALSE(Pick(80, 70, WithTinVertices()));
}

TEST_F(ScenePickTest, AVertexBehindAnotherTinsFacesIsHiddenWhileFacesAreShown)
{
    CPCloudMng& lower = AddGroup({});
    AddTin(lower, {PT(50, 50, 0), PT(60, 50, 0), PT(60, 60, 0)});
    CPCloudMng& upper = AddGroup({});
    // The upper triangle at z 5 covers pixel (50, 50), where the lower TIN's vertex 0 lies at z 0.
    AddTin(upper, {PT(0, 0, 5), PT(100, 0, 5), PT(51, 100, 5)});
    Options faces = WithTinVertices();
    faces.tinFacesShown = true;
    EXPECT_FALSE(Pick(50, 50, faces)) << "under the upper TIN's face";
    auto hit = Pick(50, 50, WithTinVertices());
    ASSERT_TRUE(hit) << "without faces the vertex shows";
    EXPECT_EQ(hit->ids, (std::vector<int>{0, 0}));
    // The upper TIN's own corner is not hidden by its own face.
    hit = Pick(1, 1, faces);
    // (1, 1) is nearest the upper TIN's vertex 0 at (0, 0).
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->ids, (std::vector<int>{1, 0}));
    upper.m_nShowTin = 0;
    hit = Pick(50, 50, faces);
    ASSERT_TRUE(hit) << "a hidden TIN hides nothing";
    EXPECT_EQ(hit->ids, (std::vector<int>{0, 0}));
}

TEST_F(ScenePickTest, OfTheLayersTheHitNearerTheEyeInPlanWins)
{
    AddGroup({PT(52, 50, 0)});
    CPCloudMng& tinGroup = AddGroup({});
    // The TIN vertex (50, 51) is one pixel from the cursor; the cloud point (52, 50) is two.
    AddTin(tinGroup, {PT(50, 51, 0), PT(10, 10, 0), PT(90, 10, 0)});
    tinGroup.m_nShowPCloud = 0;
    auto hit = Pick(50, 50, WithTinVertices());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kGroupTinVertex) << "one pixel against two";
    EXPECT_EQ(hit->ids, (std::vector<int>{1, 0}));
    Options pointsOnly = WithTinVertices();
    // With only the points layer on, the cloud point is the sole candidate.
    pointsOnly.layers = Layers::None();
    pointsOnly.layers.points = true;
    hit = Pick(50, 50, pointsOnly);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kCloudPoint);
}

TEST_F(ScenePickTest, PartFigurePointsReportWhetherTheyHaveAnElevation)
{
    // A part point with z 4 in the first set, and a point with kNoElevationZ in the second.
    m_store.m_partPoint3D.AddCloudPoint(50, 50, 4.0f, 0, 0.0);
    m_store.m_partPoint2D.AddCloudPoint(20, 20, kNoElevationZ, 0, 0.0);
    auto hit = Pick(50, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kPartFigure);
    EXPECT_EQ(hit->ids, (std::vector<int>{0}));
    EXPECT_EQ(hit->elevationFlag, 1);
    // (21, 21) is about 1.4 pixels from the second set's point, which reports flag 0.
    hit = Pick(21, 21);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->elevationFlag, 0);
    Options withoutSecondSet;
    // Switching the second set off hides the point that has no elevation.
    withoutSecondSet.partSecondSetShown = false;
    EXPECT_FALSE(Pick(20, 20, withoutSecondSet)) << "figures without elevation hidden";
    m_store.m_nShowPartPt = 0;
    EXPECT_FALSE(Pick(50, 50));
}

TEST_F(ScenePickTest, ACadFigureHitHasNoPointAndNoElevation)
{
    CElmData line;
    // Layer 10: a line across the window at y 50.
    line.m_nKind = 10;
    line.m_ptLists = {{PT(20, 50, 0), PT(80, 50, 0)}};
    line.RebuildSegments();
    m_store.m_elmList.push_back(line);
    // Rebuilding gives layer 10 an entry in m_cadLayerIndex, which the at() call below requires.
    m_store.RebuildCadLayers();
    Options cadOnly;
    cadOnly.layers = Layers::None();
    cadOnly.layers.cadFirst = true;
    cadOnly.layers.cadSecond = true;
    auto hit = Pick(40, 50, cadOnly);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kCadFigure);
    EXPECT_TRUE(hit->ids.empty());
    // A CAD hit carries no ids and an unset point.
    EXPECT_TRUE(IsUnsetValue(hit->point.x()));
    EXPECT_EQ(hit->elevationFlag, 0);
    // With the first CAD layer off, the same line is reported under the second CAD kind.
    cadOnly.layers.cadFirst = false;
    hit = Pick(40, 50, cadOnly);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, kCadFigureSecond);
    EXPECT_FALSE(Pick(40, 60, cadOnly)) << "ten pixels beside the line";
    m_store.m_cadLayers[static_cast<std::size_t>(m_store.m_cadLayerIndex.at(10))].show = 0;
    EXPECT_FALSE(Pick(40, 50, cadOnly)) << "its layer hidden";
}

// A click in the figure edit mode: the figure whose drawn line or point passes
// through the pick square, the nearest on the screen, the one in front on ties.
TEST_F(ScenePickTest, TheCadFigureAClickTakes)
{
    // Builds one figure on the given layer from a single point list.
    const auto figure = [](std::uint8_t layer, std::vector<PT> points) {
        CElmData f;
        f.m_nKind = layer;
        f.m_ptLists = {std::move(points)};
        f.RebuildSegments();
        return f;
    };
    m_store.m_elmList = {figure(10, {PT(20, 50, 0), PT(80, 50, 0)}),   // 0: across
                         figure(10, {PT(60, 20, 1), PT(60, 80, 1)}),   // 1: up, nearer the eye
                         figure(20, {PT(20, 20, 0)})};                 // 2: a point, its own layer
    m_store.RebuildCadLayers();
    // The default tolerance is 5 pixels; yUp is converted as in Pick.
    const auto at = [&](double x, double yUp, int tolerance = 5) {
        return CadFigureAt(m_store, m_projector, x, 100.0 - yUp, tolerance);
    };
    struct Case {
        const char* what;
        double x, yUp;
        std::optional<std::int64_t> figure;
    } cases[] = {
        {"on the line", 40, 50, 0},
        {"four pixels beside it", 40, 54, 0},
        {"six pixels beside it", 40, 56, std::nullopt},
        {"past its end", 86, 50, std::nullopt},
        {"where both pass over the pixel: the one in front", 60, 50, 1},
        {"nearer the upright one", 61, 54, 1},
        {"nearer the line across", 56, 50, 0},
        {"beside the point", 23, 22, 2},
        {"empty ground", 40, 30, std::nullopt},
    };
    // Traces: (40, 54) is 4 from the line across; (86, 50) is 6 past its end; at (61, 54) the
    // upright figure is 1 away and the line across 4; (23, 22) is about 3.6 from the point.
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.yUp), c.figure) << c.what;
    EXPECT_EQ(at(40, 54, 2), std::nullopt) << "a smaller tolerance";

    // Layer 10 holds figures 0 and 1, so only the point on layer 20 remains.
    m_store.m_cadLayers[static_cast<std::size_t>(m_store.m_cadLayerIndex.at(10))].show = 0;
    EXPECT_EQ(at(40, 50), std::nullopt) << "its layer hidden";
    EXPECT_EQ(at(23, 22), 2) << "the other layer still shown";
    // m_nShowCAD hides every figure, whatever its layer.
    m_store.m_nShowCAD = 0;
    EXPECT_EQ(at(23, 22), std::nullopt) << "the CAD group hidden";
}

TEST_F(ScenePickTest, BadInputAndDeletedPointsGiveNoHit)
{
    CPCloudMng& group = AddGroup({PT(50, 50, 0)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN x or an infinite y gives no hit.
    EXPECT_FALSE(PickScene(m_store, m_projector, nan, 50, Options{}));
    EXPECT_FALSE(PickScene(m_store, m_projector, 50, std::numeric_limits<double>::infinity(), Options{}));
    // A viewport of zero size also gives no hit.
    EXPECT_FALSE(PickScene(m_store, ScreenProjector(QMatrix4x4(), QMatrix4x4(), {0, 0, 0, 0}), 0, 0, Options{}))
        << "a window of no size";
    group.m_points[0].z = std::numeric_limits<float>::quiet_NaN();  // deleted, not yet compacted
    // A point whose z is NaN counts as deleted and is skipped.
    EXPECT_FALSE(Pick(50, 50));
}

}  // namespace
