/*
 * Checks the point-thinning command's store step against the store's own filters. For each of the
 * five filters, RunStoreFilter on one filled store must give the same result and the same
 * per-group point counts as calling the matching CModelDataMng method directly on a twin store,
 * thinning the shown groups and leaving the hidden one. A progress callback that answers false
 * must leave every group whole. Params::FromSettings is checked to take each filter's own settings
 * as floats, and NameCreatedGroups to keep or default names, memos and colours. The command router
 * is checked to queue commands pressed during long work.
 */
#include "viewer/commands/PointSampling.h"

#include "EditFixtures.h"

#include "outside/CModelDataMng.h"
#include "viewer/app/CommandRouter.h"
#include "viewer/render/CommandMap.h"
#include "viewer/render/LongWorkGuard.h"
#include "viewer/render/ViewSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using sampling::Filter;

using namespace editfixture;

// Default view settings with only the neighbour count lowered to 5; each filter then reads its
// other values from the defaults through FromSettings.
sampling::Params SmallParams(Filter f)
{
    ViewSettings s;
    s.neighbourCount = 5;
    return sampling::Params::FromSettings(s, f);
}

// Calls the store method that matches the filter, with the same parameters, to give the reference
// result; -1 comes back only for a value outside the five cases.
int RunDirect(CModelDataMng& store, Filter f, const sampling::Params& p)
{
    switch (f) {
    case Filter::Grid: return store.FilterPointGridFilter(p.cell[0], p.cell[1], p.cell[2]);
    case Filter::GridMinZ: return store.FilterPointGridFilter_GridMinZ(p.cell[0], p.cell[1], p.cell[2]);
    case Filter::GridMaxZ: return store.FilterPointGridFilter_GridMaxZ(p.cell[0], p.cell[1], p.cell[2]);
    case Filter::Radius: return store.FilterPointRadius(p.radius, p.minimumPoints);
    case Filter::Outlier: return store.FilterPointOutlierRemoval(p.neighbourCount, p.deviation);
    }
    return -1;
}

class EveryFilter : public ::testing::TestWithParam<Filter> {};

} // namespace

TEST_P(EveryFilter, ThinsShownGroupsAsTheStoreFilterAloneAndLeavesHiddenOnes)
{
    CModelDataMng store, reference;
    Fill(store);
    Fill(reference);
    const sampling::Params p = SmallParams(GetParam());
    // 1 is the success result of both paths.
    EXPECT_EQ(sampling::RunStoreFilter(store, p), 1);
    EXPECT_EQ(RunDirect(reference, GetParam(), p), 1);
    const std::vector<int> counts = Counts(store);
    EXPECT_EQ(counts, Counts(reference));
    // Groups 0 and 2 are shown and each starts with 103 points, so fewer than 103 means they were
    // thinned.
    EXPECT_LT(counts[0], 103);
    EXPECT_EQ(counts[1], 103) << "the hidden group is untouched";
    EXPECT_LT(counts[2], 103);
}

TEST_P(EveryFilter, AStoppedRunLeavesEveryGroupAsItWas)
{
    CModelDataMng store;
    Fill(store);
    // The callback, given a double on each call, answers false at once; the run then returns 0,
    // and every count is expected to stay at 103.
    EXPECT_EQ(sampling::RunStoreFilter(store, SmallParams(GetParam()), [](double) { return false; }), 0);
    EXPECT_EQ(Counts(store), (std::vector<int>{103, 103, 103}));
}

INSTANTIATE_TEST_SUITE_P(Filters, EveryFilter,
                         ::testing::Values(Filter::Grid, Filter::GridMinZ, Filter::GridMaxZ, Filter::Radius,
                                           Filter::Outlier));

TEST(PointSamplingParams, EachFilterTakesItsOwnSettingsAsFloats)
{
    ViewSettings s;
    s.gridCellM = {1.0, 2.0, 3.0};
    s.lowestCellM = {4.0, 5.0, 6.0};
    s.highestCellM = {7.0, 8.0, 9.0};
    s.radiusM = 0.25;
    s.minimumPoints = 7;
    s.standardDeviation = 2.5;
    s.neighbourCount = 11;
    struct Case {
        Filter filter;
        std::array<float, 3> cell;
    } cases[] = {{Filter::Grid, {1, 2, 3}}, {Filter::GridMinZ, {4, 5, 6}}, {Filter::GridMaxZ, {7, 8, 9}}};
    for (const Case& c : cases)
        EXPECT_EQ(sampling::Params::FromSettings(s, c.filter).cell, c.cell);
    const sampling::Params r = sampling::Params::FromSettings(s, Filter::Radius);
    EXPECT_FLOAT_EQ(r.radius, 0.25f);
    EXPECT_EQ(r.minimumPoints, 7);
    const sampling::Params o = sampling::Params::FromSettings(s, Filter::Outlier);
    EXPECT_EQ(o.neighbourCount, 11);
    EXPECT_FLOAT_EQ(o.deviation, 2.5f);
}

TEST(PointSamplingNames, GroupsThatWereThereKeepNameMemoAndColour)
{
    CModelDataMng store;
    Fill(store);
    // Passing the current group count says no group was created, so every group keeps its memo and
    // colour, and group 2 keeps its name c.
    sampling::NameCreatedGroups(store, store.GetGroupCount());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.GetGroup(i)->m_memo, "memo");
        EXPECT_EQ(store.GetGroup(i)->m_nColor, 0x123456u);
    }
    EXPECT_EQ(store.GetGroup(2)->m_name, "c");
}

TEST(PointSamplingNames, AGroupARunCreatedGetsAnEmptyMemoAndTheDefaultColour)
{
    CModelDataMng store;
    Fill(store);
    store.AddGroup(Patch(300.0f, "a"));
    // The count before the run is 3, so the group added at index 3 counts as created: its memo is
    // emptied and its colour set to the default for index 3, while group 0 is still expected to be
    // named a.
    sampling::NameCreatedGroups(store, 3);
    const CPCloudMng& made = *store.GetGroup(3);
    EXPECT_TRUE(made.m_memo.empty());
    EXPECT_EQ(made.m_nColor, CModelDataMng::GetDefPointCloudGroupCol(3));
    EXPECT_EQ(store.GetGroup(0)->m_name, "a");
}

TEST(PointSamplingNames, ASingleGroupIsNeverRenamed)
{
    CModelDataMng store;
    store.AddGroup(Patch(0.0f, "only"));
    // Count 0 marks the only group as created, yet with a single group present its name and memo
    // are both kept.
    sampling::NameCreatedGroups(store, 0);
    EXPECT_EQ(store.GetGroup(0)->m_name, "only");
    EXPECT_EQ(store.GetGroup(0)->m_memo, "memo");
}

// A command routed during long work waits: it does not run inside the work.
TEST(LongWorkRouting, TheRouterRunsNoCommandInsideLongWork)
{
    // Command 1 increments runs; the router's chain holds only this map.
    CommandMap map;
    int runs = 0;
    map.On(1, [&] { ++runs; });
    CommandRouter router;
    router.SetChain({&map});
    {
        LongWorkGuard working(LongWorkGuard::Kind::Other);
        // While a LongWorkGuard is alive, Route does not run the command and returns false; the
        // press is queued instead.
        EXPECT_FALSE(router.Route(1));
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(router.Queued(), 1u);
    // Pressed again once the work has ended, it waits behind the press made during the
    // work: both run in the order pressed.
    EXPECT_FALSE(router.Route(1));
    EXPECT_EQ(runs, 0);
    // RunQueued runs both queued presses in the order pressed and returns an empty list here.
    EXPECT_TRUE(router.RunQueued().empty());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(router.Queued(), 0u);
    // With the queue empty and no long work, Route runs the command at once and returns true.
    EXPECT_TRUE(router.Route(1));
    EXPECT_EQ(runs, 3);
}
