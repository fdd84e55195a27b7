// The ribbon's key tips as a sequence of keys: which letters show at each step,
// what a letter does, how Escape steps back, and that no letter is given twice
// where it would be ambiguous.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "viewer/app/KeyTipNavigator.h"
#include "viewer/app/RibbonLayout.h"

namespace {

using Level = KeyTipNavigator::Level;
using Do = KeyTipNavigator::Step::Do;

// Joins the tips' letters in the order given, so a whole level can be checked against one string:
// tips with letters A, H and E give "AHE", and no tips give an empty string.
std::string Letters(const std::vector<KeyTipNavigator::Tip>& tips)
{
    std::string letters;
    for (const KeyTipNavigator::Tip& tip : tips)
        letters += tip.letter;
    return letters;
}

// Finds a tab's index in RibbonLayout::Categories() by exact name, or -1 when no tab has that
// name, so the tests check indexes without depending on the order of the tabs.
int CategoryNamed(const char* name)
{
    const auto& categories = RibbonLayout::Categories();
    for (std::size_t c = 0; c < categories.size(); ++c)
        if (std::string(categories[c].name) == name)
            return static_cast<int>(c);
    return -1;
}

// Does the same for a panel within one tab. The category indexes the vector unchecked, so it must
// be a valid index and never the -1 that CategoryNamed returns for an unknown name.
int PanelNamed(int category, const char* name)
{
    const auto& panels = RibbonLayout::Categories()[static_cast<std::size_t>(category)].panels;
    for (std::size_t p = 0; p < panels.size(); ++p)
        if (std::string(panels[p].name) == name)
            return static_cast<int>(p);
    return -1;
}

// Leaves a navigator on the tab row's level through an Alt press and release with nothing between
// them, the path the first test checks step by step.
KeyTipNavigator Shown()
{
    KeyTipNavigator navigator;
    navigator.AltPressed();
    navigator.AltReleased();
    return navigator;
}

TEST(KeyTipNavigatorTest, AltPressedAndReleasedAloneShowsTheTabRowLetters)
{
    KeyTipNavigator navigator;
    const KeyTipNavigator::Step press = navigator.AltPressed();
    EXPECT_EQ(press.what, Do::Nothing);
    EXPECT_FALSE(press.consumed) << "Alt may be the modifier of a shortcut";
    EXPECT_TRUE(navigator.ShownTips().empty());
    // Only the release shows the letters: the About button's A, then one letter for each tab.
    const KeyTipNavigator::Step release = navigator.AltReleased();
    EXPECT_EQ(release.what, Do::ShowTips);
    EXPECT_EQ(navigator.CurrentLevel(), Level::TabRow);
    EXPECT_EQ(Letters(navigator.ShownTips()), "AHE");
}

TEST(KeyTipNavigatorTest, AltWithAnotherKeyOrAClickShowsNothing)
{
    // Each case puts one event between Alt's press and release. Every one of them cancels the
    // pending show, so the release does nothing, is not consumed and leaves the level Off.
    struct Case {
        const char* name;
        void (*between)(KeyTipNavigator&);
    };
    const Case cases[] = {
        {"Alt+letter", [](KeyTipNavigator& n) { n.LetterPressed('H'); }},
        {"Alt+Backspace", [](KeyTipNavigator& n) { n.OtherKeyPressed(); }},
        {"Alt+Escape", [](KeyTipNavigator& n) { n.EscapePressed(); }},
        {"Alt held over a click", [](KeyTipNavigator& n) { n.Interrupted(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyTipNavigator navigator;
        navigator.AltPressed();
        c.between(navigator);
        const KeyTipNavigator::Step release = navigator.AltReleased();
        EXPECT_EQ(release.what, Do::Nothing);
        EXPECT_FALSE(release.consumed);
        EXPECT_EQ(navigator.CurrentLevel(), Level::Off);
        EXPECT_TRUE(navigator.ShownTips().empty());
    }
}

TEST(KeyTipNavigatorTest, ACommandsLetterRunsItAndEndsTheTips)
{
    // Letters are matched in either case, so 'a' runs the same About command as 'A' and ends the
    // tips.
    for (const char letter : {'A', 'a'}) {
        KeyTipNavigator navigator = Shown();
        const KeyTipNavigator::Step step = navigator.LetterPressed(letter);
        EXPECT_EQ(step.what, Do::RunCommand);
        EXPECT_EQ(step.commandId, RibbonLayout::kAboutId);
        EXPECT_TRUE(step.consumed);
        EXPECT_EQ(navigator.CurrentLevel(), Level::Off);
        EXPECT_TRUE(navigator.ShownTips().empty());
    }
}

TEST(KeyTipNavigatorTest, ATabsLetterOpensItsPanelsLettersAndEscapeStepsBack)
{
    // Looked up by name, so the indexes in the steps can be compared without fixing the tabs'
    // order.
    const int home = CategoryNamed("ホーム");
    const int edit = CategoryNamed("編集");
    KeyTipNavigator navigator = Shown();
    KeyTipNavigator::Step step = navigator.LetterPressed('H');
    EXPECT_EQ(step.what, Do::OpenCategory);
    EXPECT_EQ(step.category, home);
    EXPECT_EQ(navigator.ShownCategory(), home);
    EXPECT_EQ(Letters(navigator.ShownTips()), "DIWFCL");
    // At this level the tab row's letters are not there: A does nothing and is swallowed.
    step = navigator.LetterPressed('A');
    EXPECT_EQ(step.what, Do::Nothing);
    EXPECT_TRUE(step.consumed);
    EXPECT_EQ(navigator.ShownCategory(), home);

    // Escape steps back one level, to the tab row, and is consumed.
    step = navigator.EscapePressed();
    EXPECT_EQ(step.what, Do::ShowTips);
    EXPECT_TRUE(step.consumed);
    EXPECT_EQ(navigator.CurrentLevel(), Level::TabRow);
    EXPECT_EQ(Letters(navigator.ShownTips()), "AHE");

    step = navigator.LetterPressed('E');
    EXPECT_EQ(step.category, edit);
    EXPECT_EQ(Letters(navigator.ShownTips()), "XSTPO");

    // From inside a tab, the first Escape returns to the tab row and the second hides the tips.
    navigator.EscapePressed();
    step = navigator.EscapePressed();
    EXPECT_EQ(step.what, Do::HideTips);
    EXPECT_TRUE(step.consumed);
    EXPECT_EQ(navigator.CurrentLevel(), Level::Off);
    // Escape with nothing shown is not the tips' key.
    EXPECT_FALSE(navigator.EscapePressed().consumed);
}

TEST(KeyTipNavigatorTest, APanelsLetterOpensThatPanelAndEndsTheTips)
{
    struct Case {
        const char* tab;
        char tabLetter;
        const char* panel;
        char panelLetter;
    };
    // Each case names a tab and a panel with their letters. The expected panel index comes from
    // PanelNamed, so the check still holds if panels are reordered while their letters stay.
    const Case cases[] = {
        {"ホーム", 'H', "ファイル", 'D'}, {"ホーム", 'H', "表示方向", 'I'}, {"ホーム", 'H', "表示スイッチ", 'W'},
        {"ホーム", 'H', "面の表示", 'F'}, {"ホーム", 'H', "点群表示", 'C'},   {"ホーム", 'H', "ツール", 'L'},
        {"編集", 'E', "ファイル", 'X'},   {"編集", 'E', "選択", 'S'},       {"編集", 'E', "TIN", 'T'},
        {"編集", 'E', "点群フィルタ", 'P'}, {"編集", 'E', "ホスト連携", 'O'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.panel);
        KeyTipNavigator navigator = Shown();
        // The tab's letter first, then the panel's letter opens that panel and ends the tips in
        // one step.
        navigator.LetterPressed(c.tabLetter);
        const KeyTipNavigator::Step step = navigator.LetterPressed(c.panelLetter);
        EXPECT_EQ(step.what, Do::OpenPanel);
        EXPECT_EQ(step.category, CategoryNamed(c.tab));
        EXPECT_EQ(step.panel, PanelNamed(CategoryNamed(c.tab), c.panel));
        EXPECT_EQ(navigator.CurrentLevel(), Level::Off);
    }
}

TEST(KeyTipNavigatorTest, AltAgainAClickOrAnotherKeyEndsTheTipsAtAnyLevel)
{
    struct Case {
        const char* name;
        KeyTipNavigator::Step (*end)(KeyTipNavigator&);
        bool consumed;
    };
    // Only Alt is consumed, since it is the tips' own key; a click or another key ends the tips
    // but is left unconsumed.
    const Case cases[] = {
        {"Alt", [](KeyTipNavigator& n) { return n.AltPressed(); }, true},
        {"click", [](KeyTipNavigator& n) { return n.Interrupted(); }, false},
        {"arrow key", [](KeyTipNavigator& n) { return n.OtherKeyPressed(); }, false},
    };
    for (const Case& c : cases) {
        // Each ending is tried on the tab row and inside the 編集 tab, which E opens.
        for (const bool inTab : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inTab ? " in a tab" : " on the tab row"));
            KeyTipNavigator navigator = Shown();
            if (inTab)
                navigator.LetterPressed('E');
            const KeyTipNavigator::Step step = c.end(navigator);
            EXPECT_EQ(step.what, Do::HideTips);
            EXPECT_EQ(step.consumed, c.consumed);
            EXPECT_EQ(navigator.CurrentLevel(), Level::Off);
            // The Alt that ended the tips shows nothing when it is released.
            EXPECT_EQ(navigator.AltReleased().what, Do::Nothing);
        }
    }
}

// One letter, one meaning: the tab row's letters differ, each tab's panel letters
// differ, and the 編集 tab's letters are its own, none of the ホーム tab's or the tab row's.
// Every panel of every tab has one: a collapsed panel is reached by it.
TEST(KeyTipNavigatorTest, NoLetterIsGivenTwice)
{
    // A fresh navigator is enough: TabRowTips and CategoryTips are read on a const object without
    // showing anything.
    const KeyTipNavigator navigator;
    const std::vector<KeyTipNavigator::Tip> tabRow = navigator.TabRowTips();
    // A single set gathers the tab row's letters and then every tab's, so a letter given twice
    // anywhere in the tab row or the tabs fails its insert.
    std::set<char> used;
    for (const KeyTipNavigator::Tip& tip : tabRow) {
        EXPECT_TRUE(used.insert(tip.letter).second) << tip.letter;
        // A tab-row letter must be an uppercase ASCII letter or a digit.
        EXPECT_TRUE((tip.letter >= 'A' && tip.letter <= 'Z') || (tip.letter >= '0' && tip.letter <= '9'));
    }
    const std::size_t categories = RibbonLayout::Categories().size();
    // One letter for each tab and one for the About button.
    EXPECT_EQ(tabRow.size(), categories + 1) << "every tab and the About button have a letter";
    for (std::size_t c = 0; c < categories; ++c) {
        for (const KeyTipNavigator::Tip& tip : navigator.CategoryTips(static_cast<int>(c)))
            EXPECT_TRUE(used.insert(tip.letter).second) << "category " << c << ": " << tip.letter;
    }
    // Exactly one tip for each panel of each tab.
    for (std::size_t c = 0; c < categories; ++c)
        EXPECT_EQ(navigator.CategoryTips(static_cast<int>(c)).size(), RibbonLayout::Categories()[c].panels.size())
            << "every panel of " << RibbonLayout::Categories()[c].name << " has a letter";
}

// The arrow keys along a row of buttons: the next usable one. Along a tab they come
// round past either end and stay put where no other button is usable; in a pop-up
// they run out at its ends (-1), where the tab takes over.
TEST(KeyTipNavigatorTest, TheArrowsWalkTheUsableButtonsOfARow)
{
    // A case gives the usable flags of a row, the starting index, the direction as +1 or -1,
    // whether the row comes round past its ends, and the expected index or -1.
    struct Case {
        const char* name;
        std::vector<bool> usable;
        int from;
        int direction;
        bool comeRound;
        int expected;
    };
    // Traced: in "round and over disabled buttons" from 2 going right, 3 is disabled, the row
    // comes round to 0, which is disabled too, and stops at 1. In "a pop-up: only disabled ones
    // left" from 1, 2 is disabled and the end is reached, giving -1. A row of one that comes round
    // stays at 0, while a pop-up of one gives -1.
    const Case cases[] = {
        {"right to the next", {true, true, true}, 0, +1, true, 1},
        {"left to the previous", {true, true, true}, 2, -1, true, 1},
        {"right past the last to the first", {true, true, true}, 2, +1, true, 0},
        {"left past the first to the last", {true, true, true}, 0, -1, true, 2},
        {"over disabled buttons", {true, false, false, true}, 0, +1, true, 3},
        {"round and over disabled buttons", {false, true, true, false}, 2, +1, true, 1},
        {"left round over a disabled last", {true, true, false}, 0, -1, true, 1},
        {"the only usable button stays", {false, true, false}, 1, +1, true, 1},
        {"a row of one", {true}, 0, -1, true, 0},
        {"a pop-up: right to the next", {true, true, true}, 0, +1, false, 1},
        {"a pop-up: over a disabled one", {true, false, true}, 2, -1, false, 0},
        {"a pop-up: right past the last runs out", {true, true}, 1, +1, false, -1},
        {"a pop-up: left past the first runs out", {true, true}, 0, -1, false, -1},
        {"a pop-up: only disabled ones left", {true, true, false}, 1, +1, false, -1},
        {"a pop-up of one", {true}, 0, +1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ArrowStep is static and is called without a navigator, using only the flags and indexes
        // it is given.
        EXPECT_EQ(KeyTipNavigator::ArrowStep(c.usable, c.from, c.direction, c.comeRound), c.expected);
    }
}

}  // namespace
