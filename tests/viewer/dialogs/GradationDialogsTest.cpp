/*
 * Tests of the gradation settings dialog CColorSettingDlg and its two helpers: CColorAddDlg for a
 * new stop and CSettingRegisterDlg for a setting name. For each test the fixture reroutes message
 * boxes and the colour picker to scripted services and restores them in TearDown. It also appends
 * a user setting "mine" with four stops and gives the dialog an in-memory profile to save into.
 * Tests edit levels with the list's in-place CInputEdit, open the picker from the colour column,
 * and register names either through a script answer or through the real modal name dialog driven
 * by ActInModal. Results are read back with GetValues, from the boxes shown and from the profile.
 */
#include "DialogTestSupport.h"

#include "platform/MemoryProfile.h"
#include "platform/MessageBox.h"
#include "viewer/dialogs/ArrowPair.h"
#include "viewer/dialogs/BeepHook.h"
#include "viewer/dialogs/CColorAddDlg.h"
#include "viewer/dialogs/CColorButton.h"
#include "viewer/dialogs/CColorSettingDlg.h"
#include "viewer/dialogs/CExColorListCtrl.h"
#include "viewer/dialogs/CInputEdit.h"
#include "viewer/dialogs/CNumericIntEdit.h"
#include "viewer/dialogs/CSettingRegisterDlg.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/QtColorDialogService.h"
#include "viewer/dialogs/ScriptedColorDialogs.h"
#include "viewer/dialogs/VurTinToElmDlg.h"

#include "tests/support/ModalDialog.h"
#include "tests/support/PasteText.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class GradationDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogTestApp();
        m_previousBoxes = tessara::SetMessageBoxService(boxes);
        m_previousColours = ColorDialogService::Set(colours);
        // Stops run from level 255 down to 0, with colours as COLORREF values. "mine" comes after
        // the three built-in settings, at index 3.
        values.store.AddSetting("mine", {{255, 0xFFFFFF}, {200, 0x0000FF}, {128, 0x00FF00}, {0, 0x000000}});
        // The dialog saves into this profile on OK; a null profile makes saving fail.
        values.profile = &profile;
    }
    void TearDown() override
    {
        tessara::SetMessageBoxService(m_previousBoxes);
        ColorDialogService::Set(m_previousColours);
    }
    //! The dialog on the user setting "mine", shown with the focus.
    bool ShowOnUserSetting(CColorSettingDlg& dlg)
    {
        // Index 3 is "mine", the first setting past the built-ins.
        values.store.m_nCurIndex = 3;
        dlg.SetValues(values);
        return TakeFocus(dlg);
    }
    std::vector<int> Levels(const CColorSettingDlg& dlg) const
    {
        std::vector<int> levels;
        // Reads the store back from the dialog, so the levels include every edit it has committed.
        const auto store = dlg.GetValues().store;
        for (const auto& stop : store.m_settings[store.m_nCurIndex].stops)
            levels.push_back(stop.level);
        return levels;
    }

    std::shared_ptr<tessara::ScriptedMessageBoxes> boxes = std::make_shared<tessara::ScriptedMessageBoxes>();
    std::shared_ptr<ScriptedColorDialogs> colours = std::make_shared<ScriptedColorDialogs>();
    tessara::MemoryProfile profile;
    CColorSettingDlg::Values values;

private:
    std::shared_ptr<tessara::MessageBoxService> m_previousBoxes;
    std::shared_ptr<ColorDialogService> m_previousColours;
};

TEST_F(GradationDialogs, BuiltInSettingShowsADisabledListAndRegistersAnEditableCopy)
{
    values.store.m_nCurIndex = 0;
    // Index 0 is a built-in, so its list and the 35359, 35361 and 35362 buttons are disabled.
    values.store.m_nCurId = values.store.m_settings[0].id;
    CColorSettingDlg dlg(nullptr);
    dlg.SetValues(values);
    EXPECT_FALSE(Id<CExColorListCtrl>(dlg, 35360)->isEnabled());
    EXPECT_FALSE(Id<QPushButton>(dlg, 35359)->isEnabled());
    EXPECT_FALSE(Id<QPushButton>(dlg, 35361)->isEnabled());
    EXPECT_FALSE(Id<QPushButton>(dlg, 35362)->isEnabled());

    tessara::ScopedDialogScript script;
    script->Answer<CSettingRegisterDlg>([](CSettingRegisterDlg::Values& v) {
        v.name = "copy";
        return tessara::IDOK;
    });
    // 35358 registers a copy under the answered name. The combo selects it, with data 5, and the
    // list becomes editable.
    Id<QPushButton>(dlg, 35358)->click();
    auto* combo = Id<QComboBox>(dlg, 35357);
    EXPECT_EQ(combo->currentText(), "copy");
    EXPECT_EQ(combo->currentData().toInt(), 5);
    EXPECT_TRUE(Id<CExColorListCtrl>(dlg, 35360)->isEnabled());
}

TEST_F(GradationDialogs, TypedDigitStartsTheEditorAndEnterRelevels)
{
    CColorSettingDlg dlg(nullptr);
    ASSERT_TRUE(ShowOnUserSetting(dlg));
    auto* list = Id<CExColorListCtrl>(dlg, 35360);
    list->SelectRow(1);
    list->setFocus();
    EXPECT_TRUE(Id<QPushButton>(dlg, 35362)->isEnabled());
    // A digit key on the list opens the editor already holding that digit.
    QTest::keyClick(list, Qt::Key_1);
    auto* input = Id<CInputEdit>(dlg, 35370);
    ASSERT_TRUE(input->Editing());
    EXPECT_EQ(input->text(), "1");
    QTest::keyClick(input, Qt::Key_0);
    // Return commits 10 in place of 200. The stops re-sort from high to low, and row 1 stays
    // selected, now showing 128.
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(input->isVisible());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Levels(dlg), (std::vector<int>{255, 128, 10, 0}));
    EXPECT_EQ(list->SelectedRow(), 1);

    list->SelectRow(0);
    // Level 255 cannot be edited, so F2 opens no editor and a box says so.
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_FALSE(input->Editing());
    EXPECT_EQ(boxes->ShownBoxes().back().text, "範囲：255は変更できません。");

    // A punctuation key opens the editor on the row's level, all selected.
    list->SelectRow(1);
    // A key other than a digit opens the editor on the whole current level, selected for
    // replacing.
    QTest::keyClick(list, Qt::Key_Comma);
    ASSERT_TRUE(input->Editing());
    EXPECT_EQ(input->text(), "128");
    EXPECT_EQ(input->selectedText(), "128");
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(input->Editing());
    // A letter is the dialog's own.
    QTest::keyClick(list, Qt::Key_A);
    EXPECT_FALSE(input->Editing());
}

// How a level edit started by typing ends: Escape gives the old level back; Return,
// Tab and a click elsewhere (another row, OK) keep what was typed.
TEST_F(GradationDialogs, EscapeRestoresATypedLevelAndEveryOtherWayOutKeepsIt)
{
    enum class Leave { Escape, Return, Tab, ClickAnotherRow, ClickOk };
    struct Case {
        const char* name;
        Qt::Key startKey;   // pressed on the list with the stop at 200 selected
        const char* typed;  // typed on into the editor
        Leave leave;
        std::vector<int> levels;
    };
    // Each case starts an edit on the 200 stop, types on, then leaves one way. A digit start keeps
    // that digit first, so "1" then "0" makes 10, and "5" with nothing typed after it is 5.
    const std::vector<Case> cases = {
        {"digit, Escape", Qt::Key_1, "0", Leave::Escape, {255, 200, 128, 0}},
        {"F2, Escape", Qt::Key_F2, "77", Leave::Escape, {255, 200, 128, 0}},
        {"digit, Return", Qt::Key_1, "0", Leave::Return, {255, 128, 10, 0}},
        {"digit, Tab", Qt::Key_5, "", Leave::Tab, {255, 128, 5, 0}},
        {"digit, click on another row", Qt::Key_7, "0", Leave::ClickAnotherRow, {255, 128, 70, 0}},
        {"digit, OK", Qt::Key_9, "9", Leave::ClickOk, {255, 128, 99, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColorSettingDlg dlg(nullptr);
        ASSERT_TRUE(ShowOnUserSetting(dlg));
        auto* list = Id<CExColorListCtrl>(dlg, 35360);
        auto* input = Id<CInputEdit>(dlg, 35370);
        list->SelectRow(1);
        list->setFocus();
        QTest::keyClick(list, c.startKey);
        ASSERT_TRUE(input->Editing());
        QTest::keyClicks(input, c.typed);
        switch (c.leave) {
        case Leave::Escape:
            QTest::keyClick(input, Qt::Key_Escape);
            break;
        case Leave::Return:
            QTest::keyClick(input, Qt::Key_Return);
            break;
        case Leave::Tab:
            QTest::keyClick(input, Qt::Key_Tab);
            break;
        case Leave::ClickAnotherRow:
            // Clicks the level cell of row 3, outside the editor.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3, 0)).center());
            break;
        case Leave::ClickOk:
            // The click on OK both commits the edit and accepts the dialog.
            QTest::mouseClick(Id<QPushButton>(dlg, 1), Qt::LeftButton);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            break;
        }
        EXPECT_FALSE(input->Editing());
        EXPECT_FALSE(input->isVisible());
        // Levels are read after each way out, so a committed level shows already sorted into
        // place.
        EXPECT_EQ(Levels(dlg), c.levels);
        // gtest builds the streamed text only when the check fails, so back() is reached only when
        // a box was shown.
        EXPECT_EQ(boxes->Count(), 0u) << boxes->ShownBoxes().back().text;
        if (c.leave != Leave::ClickOk) {
            EXPECT_TRUE(dlg.isVisible()) << "leaving the editor closes nothing";
        }
    }
}

TEST_F(GradationDialogs, TheColourColumnOpensThePickerOnTheRowsColourAndADoubleClickLeavesTheLevel)
{
    CColorSettingDlg dlg(nullptr);
    ASSERT_TRUE(ShowOnUserSetting(dlg));
    auto* list = Id<CExColorListCtrl>(dlg, 35360);
    // Column 1 holds the colour. The queued nullopt answers the picker as cancelled.
    const QPoint green = list->visualItemRect(list->item(2, 1)).center();
    colours->QueueAnswer(std::nullopt);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, green);
    ASSERT_EQ(colours->Requests().size(), 1u);
    // The picker opens on the row's own colour, 0x00FF00 for the 128 stop.
    EXPECT_EQ(colours->Requests()[0].initial, 0x00FF00u);

    // A double click as the window system delivers it: a click, then the second press.
    const auto doubleClick = [list](int row, int column) {
        const QPoint at = list->visualItemRect(list->item(row, column)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(1, 1);
    // The click-plus-double-click pair on a colour cell makes just one more picker request and
    // opens no level editor.
    EXPECT_FALSE(Id<CInputEdit>(dlg, 35370)->Editing());
    ASSERT_EQ(colours->Requests().size(), 2u);
    // The second request starts from the 200 stop's 0x0000FF.
    EXPECT_EQ(colours->Requests().back().initial, 0x0000FFu);
    // The pickers were cancelled, so the levels stay as set up.
    EXPECT_EQ(Levels(dlg), (std::vector<int>{255, 200, 128, 0}));
    // The level column's double click still edits the level.
    doubleClick(1, 0);
    EXPECT_TRUE(Id<CInputEdit>(dlg, 35370)->Editing());
    // A double click on the level column opens the editor and asks for no colour.
    EXPECT_EQ(colours->Requests().size(), 2u);
}

TEST_F(GradationDialogs, TheStandardColourDialogShowsTheColourItWasOpenedOn)
{
    // The real QColorDialog service replaces the scripted one for this test; TearDown restores the
    // saved service.
    ColorDialogService::Set(std::make_shared<QtColorDialogService>());
    QColor shown;
    // Starts at 0, so a nullopt after the run shows that ChooseColor returned it.
    std::optional<COLORREF> chosen = 0;
    // Acts inside the dialog's own event loop, once it is open.
    ASSERT_TRUE(ActInModal<QColorDialog>([&] { chosen = ChooseColor(0x0000FF, nullptr); },
                                         [&shown](QColorDialog& dialog) {
                                             shown = dialog.currentColor();
                                             dialog.reject();
                                         }));
    EXPECT_EQ(chosen, std::nullopt);
    // COLORREF keeps red in its low byte, so 0x0000FF is shown as pure red.
    EXPECT_EQ(shown, QColor(255, 0, 0));
}

TEST_F(GradationDialogs, AddDialogAnswersALevelOutOfRangeAsOutOfRange)
{
    CColorAddDlg dlg(nullptr);
    dlg.SetValues({255, 0x0000FF});
    auto* level = Id<CNumericIntEdit>(dlg, 35364);
    ASSERT_TRUE(TakeFocus(dlg, level));
    level->selectAll();
    QTest::keyClicks(level, "999");
    QTest::mouseClick(Id<QPushButton>(dlg, 1), Qt::LeftButton);
    ASSERT_EQ(boxes->Count(), 1u);
    // 999 is out of range: a box is shown, the dialog is not accepted, the focus returns to the
    // edit and the value stays 255.
    EXPECT_EQ(boxes->ShownBoxes()[0].text, "範囲は1～254の整数を入力してください。");
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_TRUE(level->hasFocus());
    EXPECT_EQ(dlg.GetValues().level, 255);

    level->selectAll();
    QTest::keyClicks(level, "64");
    QTest::mouseClick(Id<QPushButton>(dlg, 1), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetValues().level, 64);
    // 64 is in range and is accepted with no further box.
    EXPECT_EQ(boxes->Count(), 1u);
}

TEST_F(GradationDialogs, RegisterNameBoxHasItsLabel)
{
    CSettingRegisterDlg dlg(nullptr);
    auto* name = Id<QLineEdit>(dlg, 35369);
    QLabel* label = nullptr;
    // Finds the label whose buddy is the name edit, the label that carries its keyboard shortcut.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->buddy() == name)
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "設定名：");
}

TEST_F(GradationDialogs, EnterAcceptsTheRegisterAndTinToCadDialogs)
{
    CSettingRegisterDlg registerDlg(nullptr);
    registerDlg.SetValues({""});
    auto* name = Id<QLineEdit>(registerDlg, 35369);
    ASSERT_TRUE(TakeFocus(registerDlg, name));
    QTest::keyClicks(name, "site");
    // Return in the name edit accepts with the typed name.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(registerDlg.result(), QDialog::Accepted);
    EXPECT_EQ(registerDlg.GetValues().name, "site");

    VurTinToElmDlg tinDlg(nullptr);
    tinDlg.SetValues({0});
    auto* points = Id<QRadioButton>(tinDlg, 32939);
    ASSERT_TRUE(TakeFocus(tinDlg, points));
    points->setChecked(true);
    // Return on a checked radio accepts, and the checked points radio reads back as kind 1.
    QTest::keyClick(points, Qt::Key_Return);
    EXPECT_EQ(tinDlg.result(), QDialog::Accepted);
    EXPECT_EQ(tinDlg.GetValues().kind, 1);
    // Enter on キャンセル is still キャンセル.
    VurTinToElmDlg cancelled(nullptr);
    cancelled.SetValues({0});
    auto* cancel = Id<QPushButton>(cancelled, 2);
    ASSERT_TRUE(TakeFocus(cancelled, cancel));
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST_F(GradationDialogs, OkStaysOpenWhenTheSettingsCannotBeSaved)
{
    // With no profile the save fails, so OK shows a box and the dialog stays open; with a profile,
    // OK accepts.
    values.profile = nullptr;  // no application profile in this program
    CColorSettingDlg dlg(nullptr);
    dlg.SetValues(values);
    Id<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(boxes->ShownBoxes().back().text, "ファイルの保存に失敗しました。");

    CColorSettingDlg saved(nullptr);
    values.profile = &profile;
    saved.SetValues(values);
    Id<QPushButton>(saved, 1)->click();
    EXPECT_EQ(saved.result(), QDialog::Accepted);
}

TEST_F(GradationDialogs, AddedStopComesFromTheAddDialog)
{
    values.store.m_nCurIndex = 3;
    CColorSettingDlg dlg(nullptr);
    dlg.SetValues(values);
    tessara::ScopedDialogScript script;
    script->Answer<CColorAddDlg>([](CColorAddDlg::Values& v) {
        // The add dialog starts at level 0 and colour 0, and the answer supplies the new stop.
        EXPECT_EQ(v.level, 0);
        EXPECT_EQ(v.colour, 0u);
        v.level = 64;
        v.colour = 0x123456;
        return tessara::IDOK;
    });
    Id<QPushButton>(dlg, 35361)->click();
    // The new 64 stop goes between 128 and 0, at row 3, and is selected.
    EXPECT_EQ(Levels(dlg), (std::vector<int>{255, 200, 128, 64, 0}));
    EXPECT_EQ(Id<CExColorListCtrl>(dlg, 35360)->SelectedRow(), 3);
}

TEST_F(GradationDialogs, AddDialogArrowsStayWithinOneTo255AndTheSampleTakesTheColour)
{
    CColorAddDlg dlg(nullptr);
    dlg.SetValues({255, 0x0000FF});
    // Up from 255 and down from 1 change nothing.
    QTest::mouseClick(Id<ArrowPair>(dlg, 35365)->Up(), Qt::LeftButton);
    EXPECT_EQ(dlg.GetValues().level, 255);
    dlg.SetValues({1, 0x0000FF});
    QTest::mouseClick(Id<ArrowPair>(dlg, 35365)->Down(), Qt::LeftButton);
    EXPECT_EQ(dlg.GetValues().level, 1);
    colours->QueueAnswer(0x00FF00);
    // The sample button opens the picker on the current colour and takes the queued answer.
    Id<CColorButton>(dlg, 35366)->click();
    EXPECT_EQ(dlg.GetValues().colour, 0x00FF00u);
    EXPECT_EQ(colours->Requests().back().initial, 0x0000FFu);
}

TEST_F(GradationDialogs, RegisterDialogRefusesAnEmptyName)
{
    CSettingRegisterDlg dlg(nullptr);
    dlg.SetValues({"   "});
    // A name of spaces only is refused, and a name with spaces around it is kept trimmed.
    dlg.OnOk();
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(boxes->ShownBoxes().back().text, "設定名を入力してください。");
    Id<QLineEdit>(dlg, 35369)->setText(" site ");
    dlg.OnOk();
    EXPECT_EQ(dlg.GetValues().name, "site");
}

// 登録 from the colour settings, the real name dialog: "X<TAB>Y<LF>Z" pasted as the
// name, then a name with a character CP932 cannot hold, reach the edit whole and
// are refused in words that say why, the dialog staying open; "XYZ" typed over it
// is registered and chosen.
TEST_F(GradationDialogs, APastedTabOrLineBreakInTheRegisteredNameIsRefusedAndTheDialogStaysOpen)
{
    CColorSettingDlg dlg(nullptr);
    ASSERT_TRUE(ShowOnUserSetting(dlg));
    // The first text holds a tab and a line feed; the second holds a character outside CP932. Each
    // is pasted whole and then OK is pressed.
    const QString pasted[] = {QStringLiteral("X\tY\nZ"), QStringLiteral("X\U0001F308Z")};
    std::vector<bool> openAfterRefusal;
    std::vector<QString> inEdit;
    const auto registerButton = [&] { QTest::mouseClick(Id<QPushButton>(dlg, 35358), Qt::LeftButton); };  // 登録
    // The 登録 click opens the real name dialog. ActInModal runs the lambda inside its event loop,
    // and each refusal there keeps the dialog open.
    ASSERT_TRUE(ActInModal<CSettingRegisterDlg>(registerButton, [&](CSettingRegisterDlg& named) {
        auto* name = Id<QLineEdit>(named, 35369);
        for (const QString& text : pasted) {
            PasteInto(*name, text);
            inEdit.push_back(name->text());
            QTest::mouseClick(Id<QPushButton>(named, 1), Qt::LeftButton);
            openAfterRefusal.push_back(named.isVisible());
        }
        name->selectAll();
        QTest::keyClicks(name, "XYZ");
        QTest::mouseClick(Id<QPushButton>(named, 1), Qt::LeftButton);
        // If OK has not closed the dialog, reject ends its modal loop so the test can go on.
        if (named.isVisible())
            named.reject();
    }));
    EXPECT_EQ(inEdit, (std::vector<QString>{pasted[0], pasted[1]}));
    EXPECT_EQ(openAfterRefusal, (std::vector<bool>{true, true}));
    ASSERT_EQ(boxes->ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes->ShownBoxes()[0].text, "設定名に改行やタブなどの制御文字は使用できません。");
    // The refusal names the character and its code point.
    EXPECT_EQ(boxes->ShownBoxes()[1].text, "設定名に使用できない文字「🌈」（U+1F308）が含まれています。");
    // The "XYZ" typed over the text is registered and chosen in the combo.
    EXPECT_EQ(Id<QComboBox>(dlg, 35357)->currentText(), "XYZ");
}

// 登録, the real name dialog, given the name of each built-in setting (標準, 地形,
// グレー): refused in words once the name dialog closes, as a user setting's name is;
// the list keeps one setting of that name and the profile, read again as at the next
// start, holds no setting of it.
TEST_F(GradationDialogs, RegisteringABuiltInSettingsNameIsRefused)
{
    CColorSettingDlg dlg(nullptr);
    ASSERT_TRUE(ShowOnUserSetting(dlg));
    auto* combo = Id<QComboBox>(dlg, 35357);
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    const std::vector<std::string> builtIns = {"標準", "地形", "グレー"};
    for (std::size_t i = 0; i < builtIns.size(); ++i)
        ASSERT_EQ(values.store.m_settings[i].name, builtIns[i]);
    for (const std::string& name : builtIns) {
        SCOPED_TRACE(name);
        // Each name starts with an empty record of boxes, so a size of 1 means one refusal for it.
        boxes->Clear();
        const auto registerButton = [&] { QTest::mouseClick(Id<QPushButton>(dlg, 35358), Qt::LeftButton); };  // 登録
        ASSERT_TRUE(ActInModal<CSettingRegisterDlg>(registerButton, [&](CSettingRegisterDlg& named) {
            auto* edit = Id<QLineEdit>(named, 35369);
            edit->selectAll();
            edit->del();
            TypeCommitted(*edit, QString::fromStdString(name));
            QTest::mouseClick(Id<QPushButton>(named, 1), Qt::LeftButton);
            if (named.isVisible())
                named.reject();
        }));
        ASSERT_EQ(boxes->ShownBoxes().size(), 1u);
        // The refusal comes after the name dialog closes, in the same words as for a user setting.
        EXPECT_EQ(boxes->ShownBoxes()[0].text, "[" + name + "]は既に登録されています。");
        QStringList now;
        for (int i = 0; i < combo->count(); ++i)
            now << combo->itemText(i);
        EXPECT_EQ(now, listed) << "the list took no second setting";
        EXPECT_EQ(dlg.GetValues().store.m_settings.size(), values.store.m_settings.size());
        CGradationSetting restarted;
        // A fresh store read from the profile, as at the next start. A count of one, not two,
        // means no registered copy joined the setting of that name.
        restarted.LoadGradationSetting(profile);
        EXPECT_EQ(std::count_if(restarted.m_settings.begin(), restarted.m_settings.end(),
                                [&](const auto& s) { return s.name == name; }),
                  1);
    }
}

// 登録, the real name dialog: 300 characters pasted as the name are cut in the edit,
// with a beep, to the 260 CP932 bytes the name keeps, never splitting a double-byte
// character; the setting is registered under exactly the name shown, in the list
// and in the profile.
TEST_F(GradationDialogs, ALongPastedRegisteredNameIsCutInTheEditAndKeptAsShown)
{
    CColorSettingDlg dlg(nullptr);
    ASSERT_TRUE(ShowOnUserSetting(dlg));
    // A single-byte "r" and 299 "色" make 300 characters; each "色" takes two bytes in CP932.
    std::string pasted = "r";
    for (int i = 0; i < 299; ++i)
        pasted += "色";
    int beeps = 0;
    // Set returns the hook it replaced, and the test puts that hook back after the run.
    const std::function<void()> previousBeep = BeepHook::Set([&] { ++beeps; });
    QString shown;
    const auto registerButton = [&] { QTest::mouseClick(Id<QPushButton>(dlg, 35358), Qt::LeftButton); };  // 登録
    ASSERT_TRUE(ActInModal<CSettingRegisterDlg>(registerButton, [&](CSettingRegisterDlg& named) {
        auto* name = Id<QLineEdit>(named, 35369);
        PasteInto(*name, QString::fromStdString(pasted));
        shown = name->text();
        QTest::mouseClick(Id<QPushButton>(named, 1), Qt::LeftButton);
        if (named.isVisible())
            named.reject();
    }));
    BeepHook::Set(previousBeep);
    // "r" and 129 double-byte characters: 259 bytes; the 130th would end at byte 261.
    EXPECT_EQ(shown.toStdString(), pasted.substr(0, 1 + 129 * std::string("色").size()));
    // The cut beeps once and shows no box.
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(boxes->ShownBoxes().empty());
    EXPECT_EQ(Id<QComboBox>(dlg, 35357)->currentText(), shown);
    // The profile keeps the same cut name.
    EXPECT_EQ(profile.GetProfileString("SectionGradation", "Name1"), shown.toStdString());
}

} // namespace
