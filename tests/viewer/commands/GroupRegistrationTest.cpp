/*
 * Tests the grouping helpers used to register a point group: how display names are built, how
 * typed names are cut to a byte budget and trimmed, which names and memos are refused, which
 * groups are listed, and how selected points move into a target group. The local helpers build
 * groups whose point i has x equal to i, so Xs reads back which original points a group holds and
 * in what order.
 */
#include "viewer/commands/GroupRegistration.h"

#include "outside/CModelDataMng.h"

#include <gtest/gtest.h>

namespace {

// Point i lies at (i, 0, i), so its x value still identifies it after points are moved between
// groups.
std::unique_ptr<CPCloudMng> Group(const std::string& name, int points, int nameNumber = 0)
{
    auto g = std::make_unique<CPCloudMng>();
    g->m_name = name;
    g->m_nNameNumber = nameNumber;
    for (int i = 0; i < points; ++i)
        g->AddCloudPoint(static_cast<float>(i), 0.0f, static_cast<float>(i), 0, 0.0);
    return g;
}

std::vector<float> Xs(const CPCloudMng& g)
{
    std::vector<float> xs;
    for (int i = 0; i < g.GetCloudPointSize(); ++i) {
        float x, y, z;
        COLORREF c;
        double intensity;
        g.GetCloudPointVal(i, x, y, z, c, intensity);
        xs.push_back(x);
    }
    return xs;
}

} // namespace

TEST(GroupRegistration, NamesAreCutTrimmedAndCheckedAgainstDisplayNames)
{
    auto numbered = Group("grp", 1, 1);
    // A name number of 1 shows as the suffix " 2", while 0 leaves the bare name.
    EXPECT_EQ(grouping::DisplayName(*numbered), "grp 2");
    EXPECT_EQ(grouping::DisplayName(*Group("grp", 1, 0)), "grp");

    struct Case {
        std::string typed;
        std::size_t bytes;
        std::string stored;
    } cuts[] = {
        {std::string(300, 'a'), 260, std::string(260, 'a')},
        // A double-byte character across byte 260 goes whole.
        {std::string(259, 'a') + "亜", 260, std::string(259, 'a')},
        // Plain spaces at either end go; a tab or line break stays, to be refused.
        {"  name  ", 260, "name"},
        {"  name \t", 260, "name \t"},
        {"\nlead", 260, "\nlead"},
        {std::string(254, 'm') + "漢", 255, std::string(254, 'm')},
    };
    // Streaming the typed length labels which case failed.
    for (const Case& c : cuts)
        EXPECT_EQ(grouping::CutAndTrim(c.typed, c.bytes), c.stored) << c.typed.size();

    const std::vector<std::string> names{"grp", "grp 2"};
    EXPECT_EQ(grouping::NewNameProblem("", names), "新規グループ名を入力してください。");
    // Clashes are checked against display names, so "grp 2" collides with the numbered group.
    EXPECT_EQ(grouping::NewNameProblem("grp 2", names), "\"grp 2\" は既に存在しています。");
    // A name with format characters is shown as typed.
    EXPECT_EQ(grouping::NewNameProblem("%s%n", {"%s%n"}), "\"%s%n\" は既に存在しています。");
    // The comparison is case-sensitive: "Grp" passes even though "grp" exists.
    EXPECT_EQ(grouping::NewNameProblem("Grp", names), "");
    // A pasted tab or line break inside is refused in words, in a name as in a memo,
    // and so is a character CP932 cannot hold.
    EXPECT_EQ(grouping::NewNameProblem("X\tY\nZ", names), "新規グループ名に改行やタブなどの制御文字は使用できません。");
    // CutAndTrim removes only plain spaces, so a tab or line break at either end survives the trim
    // and is then refused.
    for (const char* typed : {" 前後 \t", "\nlead", "tail\r\n"})
        EXPECT_EQ(grouping::NewNameProblem(grouping::CutAndTrim(typed, 260), names),
                  "新規グループ名に改行やタブなどの制御文字は使用できません。") << typed;
    EXPECT_EQ(grouping::NewNameProblem("a\x01b", names), "新規グループ名に改行やタブなどの制御文字は使用できません。");
    EXPECT_EQ(grouping::NewNameProblem("a\u0085b", names), "新規グループ名に使用できない文字（U+0085）が含まれています。");
    EXPECT_EQ(grouping::MemoProblem("X\tY\nZ"), "備考に改行やタブなどの制御文字は使用できません。");
    EXPECT_EQ(grouping::MemoProblem("café"), "備考に使用できない文字「é」（U+00E9）が含まれています。");
    EXPECT_EQ(grouping::MemoProblem("north side 漢 ～ ① 髙"), "");
}

TEST(GroupRegistration, ListedGroupsHoldPointsOrTriangles)
{
    CModelDataMng store;
    store.AddGroup(Group("a", 2));
    store.AddGroup(Group("empty", 0));
    auto tinOnly = Group("tin", 0);
    tinOnly->m_triangles.resize(1);
    store.AddGroup(std::move(tinOnly));
    // Only groups holding points or triangles are listed, by index. The empty group at index 1 is
    // skipped, and the triangle-only group at index 2 is kept.
    EXPECT_EQ(grouping::ListedGroups(store), (std::vector<std::int64_t>{0, 2}));
}

TEST(GroupRegistration, MoveTakesShownPointsOnceAndSkipsBadReferences)
{
    CModelDataMng store;
    store.AddGroup(Group("shown", 5));
    auto hidden = Group("hidden", 3);
    hidden->m_nShowPCloud = 0;
    store.AddGroup(std::move(hidden));
    std::vector<SelPCloud> selection{
        {0, {3, 1, 3, 99}},   // a repeat and an index out of range
        {1, {0, 1}},          // points hidden: they stay
        {7, {0}},             // no such group
    };
    CPCloudMng target;
    // Group 0 holds x values 0 to 4. Its entry moves 3, then 1, each once, and ignores 99. Group 1
    // is hidden and group 7 does not exist, so moved is 2 and group 0 keeps 0, 2 and 4.
    const auto result = grouping::MoveSelectedPoints(store, selection, target);
    EXPECT_EQ(result.moved, 2);
    EXPECT_EQ(Xs(target), (std::vector<float>{3, 1}));
    EXPECT_EQ(Xs(*store.GetGroup(0)), (std::vector<float>{0, 2, 4}));
    EXPECT_EQ(store.GetGroup(1)->GetCloudPointSize(), 3);
    EXPECT_TRUE(selection.empty());
}

TEST(GroupRegistration, MovingIntoItsOwnGroupPutsThePointsAtTheEnd)
{
    CModelDataMng store;
    store.AddGroup(Group("g", 4));
    std::vector<SelPCloud> selection{{0, {1, 2}}};
    // When the target is the source group, the selected points are removed and then appended,
    // turning 0,1,2,3 into 0,3,1,2.
    grouping::MoveSelectedPoints(store, selection, *store.GetGroup(0));
    EXPECT_EQ(Xs(*store.GetGroup(0)), (std::vector<float>{0, 3, 1, 2}));
}
