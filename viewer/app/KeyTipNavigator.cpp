/*
 * Keeps the key-tip state and turns each key into a Step for the ribbon to carry out. The
 * constructor builds the letters once: the tab row's commands followed by one tip per tab, and one
 * list of panel tips per tab, all upper-cased. The key methods move m_level through Off, Armed,
 * TabRow and Category, with m_category naming the open tab, and Hide resets both and reports
 * whether drawn tips must go. ArrowStep uses none of that state and only computes the arrow keys'
 * next index over a row of usable flags.
 */
#include "viewer/app/KeyTipNavigator.h"

#include <algorithm>
#include <utility>

#include "viewer/app/RibbonLayout.h"

namespace {

// Upper-cases ASCII letters only; digits and every other character pass unchanged, so '7' stays
// '7'.
char Upper(char letter)
{
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// A null key tip yields 0, which the constructor reads as no tip and leaves out.
char LetterOf(const char* keyTip)
{
    return keyTip == nullptr ? 0 : Upper(keyTip[0]);
}

// The first tip with the letter wins, so on a duplicate letter an earlier tip shadows a later one,
// and tab-row commands come before tabs.
const KeyTipNavigator::Tip* Find(const std::vector<KeyTipNavigator::Tip>& tips, char letter)
{
    const auto found = std::find_if(tips.begin(), tips.end(),
                                    [letter](const KeyTipNavigator::Tip& tip) { return tip.letter == letter; });
    return found == tips.end() ? nullptr : &*found;
}

// A step that keeps the key for the tips; its other fields stay at their defaults.
KeyTipNavigator::Step Consumed(KeyTipNavigator::Step::Do what)
{
    KeyTipNavigator::Step step;
    step.what = what;
    step.consumed = true;
    return step;
}

}  // namespace

KeyTipNavigator::KeyTipNavigator(std::vector<Tip> tabRowCommands, const std::vector<RibbonCategoryDef>& categories)
    : m_tabRow(std::move(tabRowCommands))
{
    // The given commands' letters are upper-cased so that lookups, which upper-case the key, match
    // in either case.
    for (Tip& tip : m_tabRow)
        tip.letter = Upper(tip.letter);
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const int category = static_cast<int>(c);
        if (const char letter = LetterOf(categories[c].keyTip))
            m_tabRow.push_back({Tip::Kind::Category, letter, 0, category, -1});
        // Every category gets a list, even one without a letter or without panels, so
        // m_categoryTips stays indexed by category number.
        std::vector<Tip>& panels = m_categoryTips.emplace_back();
        for (std::size_t p = 0; p < categories[c].panels.size(); ++p)
            if (const char letter = LetterOf(categories[c].panels[p].keyTip))
                panels.push_back({Tip::Kind::Panel, letter, 0, category, static_cast<int>(p)});
    }
}

// The tab row starts with the About command, so its letter takes precedence over a tab with the
// same letter.
KeyTipNavigator::KeyTipNavigator()
    : KeyTipNavigator({{Tip::Kind::Command, LetterOf(RibbonLayout::kAboutKeyTip), RibbonLayout::kAboutId, -1, -1}},
                      RibbonLayout::Categories())
{
}

std::vector<KeyTipNavigator::Tip> KeyTipNavigator::TabRowTips() const
{
    return m_tabRow;
}

std::vector<KeyTipNavigator::Tip> KeyTipNavigator::CategoryTips(int category) const
{
    // Out-of-range categories, -1 included, give no tips rather than failing.
    if (category < 0 || static_cast<std::size_t>(category) >= m_categoryTips.size())
        return {};
    return m_categoryTips[static_cast<std::size_t>(category)];
}

std::vector<KeyTipNavigator::Tip> KeyTipNavigator::ShownTips() const
{
    switch (m_level) {
    case Level::TabRow:
        return TabRowTips();
    case Level::Category:
        return CategoryTips(m_category);
    case Level::Off:
    case Level::Armed:
        break;
    }
    return {};
}

KeyTipNavigator::Step KeyTipNavigator::Hide(bool consumed)
{
    // Armed draws nothing, so only TabRow and Category ask the ribbon to remove tips.
    const bool shown = m_level == Level::TabRow || m_level == Level::Category;
    m_level = Level::Off;
    m_category = -1;
    Step step;
    step.what = shown ? Step::Do::HideTips : Step::Do::Nothing;
    step.consumed = consumed;
    return step;
}

KeyTipNavigator::Step KeyTipNavigator::AltPressed()
{
    if (m_level == Level::Off) {
        // Alt may yet turn out to be the modifier of a shortcut: nothing shows until it is released alone.
        m_level = Level::Armed;
        return {};
    }
    // Another press while armed changes nothing.
    if (m_level == Level::Armed)
        return {};
    // Alt pressed while tips show ends them and keeps the key.
    return Hide(true);
}

KeyTipNavigator::Step KeyTipNavigator::AltReleased()
{
    // Only a release that follows an armed press shows tips; Alt plus a letter, or Alt ending the
    // tips, has already left Armed, so its release does nothing.
    if (m_level != Level::Armed)
        return {};
    m_level = Level::TabRow;
    return Consumed(Step::Do::ShowTips);
}

KeyTipNavigator::Step KeyTipNavigator::LetterPressed(char letter)
{
    letter = Upper(letter);
    // A letter while armed means Alt was a modifier: the arming is dropped and the key goes on
    // unconsumed.
    if (m_level == Level::Off || m_level == Level::Armed)
        return Hide(false);
    // A copy, so the tip found below stays valid after Hide changes the level.
    const std::vector<Tip> shown = ShownTips();
    const Tip* tip = Find(shown, letter);
    // A letter no tip shows is swallowed: the tips stay for another try.
    if (tip == nullptr)
        return Consumed(Step::Do::Nothing);
    Step step;
    step.consumed = true;
    switch (tip->kind) {
    case Tip::Kind::Command:
        // Hide's own step is discarded; only its state reset is wanted, and step.what is set here.
        Hide(true);
        step.what = Step::Do::RunCommand;
        step.commandId = tip->commandId;
        break;
    case Tip::Kind::Category:
        // The tips stay up one level deeper: the next letter is looked up among this tab's panels.
        m_level = Level::Category;
        m_category = tip->category;
        step.what = Step::Do::OpenCategory;
        step.category = tip->category;
        break;
    case Tip::Kind::Panel:
        Hide(true);
        step.what = Step::Do::OpenPanel;
        step.category = tip->category;
        step.panel = tip->panel;
        break;
    }
    return step;
}

KeyTipNavigator::Step KeyTipNavigator::EscapePressed()
{
    switch (m_level) {
    case Level::Category:
        // Back to the tab row; the ribbon redraws the row's tips.
        m_level = Level::TabRow;
        m_category = -1;
        return Consumed(Step::Do::ShowTips);
    case Level::TabRow:
        return Hide(true);
    case Level::Off:
    case Level::Armed:
        break;
    }
    // Nothing was shown, so the key passes on.
    return Hide(false);
}

KeyTipNavigator::Step KeyTipNavigator::OtherKeyPressed()
{
    return Hide(false);
}

KeyTipNavigator::Step KeyTipNavigator::Interrupted()
{
    return Hide(false);
}

int KeyTipNavigator::ArrowStep(const std::vector<bool>& usable, int from, int direction, bool comeRound)
{
    // Example: with usable {true, false, true, false}, from 2 and direction +1, i=3 is unusable
    // and i=4 is past the end: with comeRound it wraps to 0 and returns 0, without it the result
    // is -1.
    const int count = static_cast<int>(usable.size());
    // An index outside the row gives -1, or from itself unchanged with comeRound.
    if (from < 0 || from >= count)
        return comeRound ? from : -1;
    const int step = direction < 0 ? -1 : 1;
    for (int i = from + step;; i += step) {
        if (i < 0 || i >= count) {
            if (!comeRound)
                return -1;
            // Wraps -1 to count-1 and count to 0.
            i = (i + count) % count;
        }
        // Back at the start after a full lap: no other button is usable, so the focus stays put.
        if (i == from)
            return from;
        if (usable[static_cast<std::size_t>(i)])
            return i;
    }
}
