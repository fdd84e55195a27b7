#pragma once

#include <vector>

struct RibbonCategoryDef;

// The ribbon's keyboard access by key tips, without widgets. Pressing and
// releasing Alt alone shows the letters of the tab row (the About button and the
// tabs); a tab's letter opens that tab and shows the letters of its panels; a
// command's letter runs it and a panel's letter opens the panel, ending the tips.
// Escape steps back one level, Alt again or a click ends the tips at once.
// Once the keyboard is on a button, the arrow keys walk the open tab's buttons and
// come round at either end; in a collapsed panel's pop-up they walk its buttons and
// go on along the tab past the pop-up's ends.
class KeyTipNavigator {
public:
    enum class Level { Off, Armed, TabRow, Category };

    //! One letter shown over the ribbon: a command of the tab row, a tab, or a panel of a tab.
    struct Tip {
        enum class Kind { Command, Category, Panel };
        Kind kind = Kind::Command;
        char letter = 0;
        unsigned commandId = 0;   // Kind::Command
        int category = -1;        // Kind::Category and Kind::Panel
        int panel = -1;           // Kind::Panel
    };

    //! What the ribbon does after a key: draw other tips, run a command, open a tab or a panel.
    struct Step {
        enum class Do { Nothing, ShowTips, HideTips, RunCommand, OpenCategory, OpenPanel };
        Do what = Do::Nothing;
        unsigned commandId = 0;
        int category = -1;
        int panel = -1;
        bool consumed = false;    // the key is the tips' own and goes no further
    };

    //! The letters of the ribbon: the tab row's commands and the categories with their panels.
    KeyTipNavigator(std::vector<Tip> tabRowCommands, const std::vector<RibbonCategoryDef>& categories);
    //! The ribbon's own layout.
    KeyTipNavigator();

    //! Alt pressed alone (without Ctrl, Shift or Meta) and released.
    Step AltPressed();
    Step AltReleased();
    //! A letter or digit key ('A'..'Z', '0'..'9'; lower case is taken as upper case).
    Step LetterPressed(char letter);
    Step EscapePressed();
    //! Any other key press but a lone modifier: ends the tips, the key goes on.
    Step OtherKeyPressed();
    //! A mouse press anywhere, or the window going away: the tips end.
    Step Interrupted();

    Level CurrentLevel() const { return m_level; }
    //! The tab whose panel letters are shown (Level::Category), else -1.
    int ShownCategory() const { return m_level == Level::Category ? m_category : -1; }
    //! The tips to draw now (none unless TabRow or Category).
    std::vector<Tip> ShownTips() const;
    //! Every tip of a level: the tab row's, or one category's panels.
    std::vector<Tip> TabRowTips() const;
    std::vector<Tip> CategoryTips(int category) const;

    //! The arrow keys' step along a row of buttons: the next usable one after `from`
    //! towards `direction` (+1 right, -1 left). With `comeRound` the step goes on past
    //! either end from the other, and is `from` itself when no other is usable; without
    //! it, -1 when no usable button is left before the end.
    static int ArrowStep(const std::vector<bool>& usable, int from, int direction, bool comeRound);

private:
    Step Hide(bool consumed);

    std::vector<Tip> m_tabRow;
    std::vector<std::vector<Tip>> m_categoryTips;
    Level m_level = Level::Off;
    int m_category = -1;
};
