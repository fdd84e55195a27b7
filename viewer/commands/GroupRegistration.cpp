/*
 * Supplies the group dialog's texts and checks, and moves selected points from their groups into a
 * target group. Name and memo checks defer to NameText after an empty-name test, and a new name is
 * compared against the display names the caller passes in. MoveSelectedPoints first takes the
 * whole selection out of the caller's vector. For each usable entry it copies the chosen points to
 * the target, marks them NaN in the source, compacts the source and rebuilds its grid. The
 * target's grid is rebuilt once after every entry is done.
 */
#include "viewer/commands/GroupRegistration.h"

#include "outside/CModelDataMng.h"
#include "viewer/dialogs/NameText.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace grouping {

std::string DisplayName(const CPCloudMng& group)
{
    // A name number of 0 or less shows the bare name; name "A" with number 1 shows "A 2".
    if (group.m_nNameNumber < 1)
        return group.m_name;
    // The number is widened to 64 bits before one is added.
    return group.m_name + " " + std::to_string(static_cast<std::int64_t>(group.m_nNameNumber) + 1);
}

std::vector<std::int64_t> ListedGroups(const CModelDataMng& store)
{
    std::vector<std::int64_t> listed;
    for (int i = 0; i < store.GetGroupCount(); ++i) {
        const CPCloudMng* g = store.GetGroup(i);
        // Null slots and groups with neither points nor triangles stay off the list.
        if (g != nullptr && (g->GetCloudPointSize() > 0 || g->GetTriangleCount() > 0))
            listed.push_back(i);
    }
    return listed;
}

std::string CutAndTrim(const std::string& text, std::size_t bytes)
{
    return NameText::CutAndTrim(text, bytes);
}

std::string NewNameProblem(const std::string& cutName, const std::vector<std::string>& displayNames)
{
    // An empty cut name is refused before NameText is asked.
    if (cutName.empty())
        return "新規グループ名を入力してください。";
    if (std::string refusal = NameText::Refusal("新規グループ名", cutName); !refusal.empty())
        return refusal;
    // The match is exact against display names, so "A 2" is refused while group "A" has number 1.
    if (std::find(displayNames.begin(), displayNames.end(), cutName) != displayNames.end())
        return "\"" + cutName + "\" は既に存在しています。";
    return {};
}

std::string MemoProblem(const std::string& cutMemo)
{
    return NameText::Refusal("備考", cutMemo);
}

MoveResult MoveSelectedPoints(CModelDataMng& store, std::vector<SelPCloud>& selection, CPCloudMng& target)
{
    MoveResult result;
    std::vector<SelPCloud> entries;
    // Swapping empties the caller's selection even when every entry is skipped.
    entries.swap(selection);
    for (const SelPCloud& entry : entries) {
        CPCloudMng* source = store.GetGroup(entry.group);
        if (source == nullptr || !source->IsShownForPoints() || entry.points.empty())
            continue;
        // The points to take, each once, in selection order; read before any is
        // marked, since moving into a source appends to it.
        std::unordered_set<std::uint32_t> seen;
        std::vector<std::uint32_t> take;
        const auto count = static_cast<std::uint32_t>(source->GetCloudPointSize());
        for (std::uint64_t ref : entry.points) {
            // A reference beyond the source's points, or repeating one already taken, is dropped;
            // refs to 5, 5 and 9 with 8 points take only 5.
            const std::uint32_t i = SelPCloud::PointIndex(ref);
            if (i < count && seen.insert(i).second)
                take.push_back(i);
        }
        if (take.empty())
            continue;
        for (std::uint32_t i : take) {
            float x = 0, y = 0, z = 0;
            COLORREF colour = 0;
            double intensity = 0.0;
            // A point the source cannot read is neither copied nor counted, yet it is still marked
            // and compacted below.
            if (source->GetCloudPointVal(i, x, y, z, colour, intensity) == 0)
                continue;
            target.AddCloudPoint(x, y, z, colour, intensity);
            ++result.moved;
        }
        // Every taken point is marked before a single compaction, so indices in `take` stay valid
        // while marking.
        for (std::uint32_t i : take)
            source->SetCloudPointNaN(i);
        source->DeleteCloudPointNaN();
        // Compaction shifts indices, so the source's grid is rebuilt.
        source->CreateGrid();
        result.sources.push_back(entry.group);
    }
    target.CreateGrid();
    return result;
}

} // namespace grouping
