/*
 * Builds the texts, settings and group filters that TIN generation from point clouds works with.
 * Each function reads the store afresh on every call. WholeCloudCandidates tests each group with
 * StillCandidate, so a list gathered earlier can be checked again by the same rule before it is
 * used. SampleGroupDownTo is the only function here that changes data: it compacts the group's
 * points and rebuilds its grid after every grid pass that succeeds.
 */
#include "viewer/commands/TinGeneration.h"

#include "outside/CModelDataMng.h"
#include "outside/PointFilters.h"
#include "viewer/render/ViewSettings.h"

namespace tingen {

namespace {

constexpr std::int64_t kLimitUnit = 10000;
constexpr float kCellStep = 0.1f;

} // namespace

std::int64_t PointLimit(int setting)
{
    // The setting is widened before multiplying, so the product is taken in 64 bits and does not
    // overflow int; setting 5 gives 50,000 points.
    return static_cast<std::int64_t>(setting) * kLimitUnit;
}

std::string SelectionOverLimitText(std::int64_t limit)
{
    return "選択点群数が" + std::to_string(limit) + "点以上あるため実行できません\n選択点群の数を減らしてから実行してください。";
}

std::string SamplingQuestionText(std::int64_t limit)
{
    return "点群数が" + std::to_string(limit) +
           "点以上あるため実行できません\nサンプリング等で点群の数を減らしてから実行してください。"
           "\n\n自動で点をサンプリングしTINの生成を実行しますか？";
}

std::string TriangleCountText(std::int64_t triangles)
{
    return "三角数[" + std::to_string(triangles) + "]のTINを作成しました ";
}

std::string CadTinDoneText(std::int64_t triangles, std::int64_t figuresWithoutZ)
{
    // The clause about figures without elevation is added only for a positive count: (120, 0)
    // gives only the done text and "三角数[120]".
    std::string text = std::string(kCadDone) + " 三角数[" + std::to_string(triangles) + "]";
    if (figuresWithoutZ > 0)
        text += " 標高のないCAD図形" + std::to_string(figuresWithoutZ) + "個は除外しました";
    return text;
}

BreakLineShaping ShapingOf(const ViewSettings& settings)
{
    BreakLineShaping shaping;
    // While break lines are not considered, both fields keep BreakLineShaping's defaults, whatever
    // the split and flatten switches say.
    if (settings.tinOption.m_nConsiderBreakLineSw == 0)
        return shaping;
    if (settings.splitBreakLines != 0)
        shaping.splitPitch = settings.splitPitchM;
    if (settings.flattenParallelBreakLines != 0)
        shaping.flatRange = settings.parallelDistanceM;
    return shaping;
}

std::int64_t CountSelectedShown(const CModelDataMng& store, const std::vector<SelPCloud>& selection)
{
    std::int64_t count = 0;
    for (const SelPCloud& entry : selection) {
        const CPCloudMng* g = store.GetGroup(entry.group);
        // A group missing from the store, or not shown with its points, adds nothing, even when
        // its entry lists points.
        if (g != nullptr && g->IsShownForPoints())
            count += static_cast<std::int64_t>(entry.points.size());
    }
    return count;
}

std::vector<SelPCloud> ShownEntries(const CModelDataMng& store, const std::vector<SelPCloud>& selection)
{
    std::vector<SelPCloud> shown;
    for (const SelPCloud& entry : selection) {
        const CPCloudMng* g = store.GetGroup(entry.group);
        // Entries with no points are dropped here as well. The count above simply adds zero for
        // them.
        if (g != nullptr && g->IsShownForPoints() && !entry.points.empty())
            shown.push_back(entry);
    }
    return shown;
}

ShownGroups CountShownGroups(const CModelDataMng& store)
{
    ShownGroups shown;
    for (int i = 0; i < store.GetGroupCount(); ++i) {
        const CPCloudMng* g = store.GetGroup(i);
        if (g == nullptr)
            continue;
        const bool points = g->IsShownForPoints();
        // A group counts once if its points are shown, or if the group and its TIN are both shown.
        if (points || (g->IsShowGroup() != 0 && g->IsShowTin() != 0))
            ++shown.count;
        // Each match overwrites the field, so it ends as the highest index shown for points. With
        // no match it stays 0, the same value as when only group 0 matches.
        if (points)
            shown.lastWithPoints = i;
    }
    return shown;
}

std::vector<Candidate> WholeCloudCandidates(const CModelDataMng& store)
{
    std::vector<Candidate> candidates;
    for (int i = 0; i < store.GetGroupCount(); ++i) {
        // StillCandidate reads only the group, so this probe carries no point count; the real size
        // is filled in when the candidate is kept.
        const Candidate c{i, 0, false};
        if (StillCandidate(store, c))
            candidates.push_back({i, store.GetGroup(i)->GetCloudPointSize(), false});
    }
    return candidates;
}

bool StillCandidate(const CModelDataMng& store, const Candidate& candidate)
{
    const CPCloudMng* g = store.GetGroup(candidate.group);
    // The null test comes first so that the later reads never go through a missing group.
    return g != nullptr && g->GetCloudPointSize() > 0 && g->m_nDataFlag != 0 && g->IsShownForPoints();
}

std::int64_t SampleGroupDownTo(CPCloudMng& group, std::int64_t limit)
{
    // The cell grows by kCellStep on each pass: 0.1, 0.2, ... for up to kSamplingSteps passes. The
    // sum is kept in float, so later cells are close to those multiples but not exact.
    float cell = kCellStep;
    std::int64_t n = group.GetCloudPointSize();
    std::vector<std::uint8_t> keep;
    for (int step = 0; step < kSamplingSteps && n > limit; ++step) {
        // A failed grid pass leaves the group as it was, but the cell still grows for the next
        // try. After a success the grid is rebuilt from the points that remain, before the next
        // pass reads it.
        if (PointFilters::Grid(group, cell, cell, cell, PointFilters::GridPick::First, keep, {})) {
            group.CompactCloudPoints(keep);
            group.CreateGrid();
        }
        n = group.GetCloudPointSize();
        cell += kCellStep;
    }
    // The loop can also end after the last step with n still above limit, so the caller must
    // compare the result with the limit.
    return n;
}

} // namespace tingen
