/*
 * Widget-level tests of the viewer's dialogs. Each test builds a dialog and fills it through
 * SetValues, or through a ViewSettings record it edits in place. It finds controls by their
 * numeric ids with Id<>, drives them with clicks and key presses, and checks the widgets,
 * GetValues, the record, the message boxes shown or the messages posted. ScriptedBoxes reroutes
 * message boxes to a recording service for one test. The DialogHooks tests install the hooks,
 * answer the dialogs they open with a ScopedDialogScript, and then remove the hooks again.
 */
#include "DialogTestSupport.h"

#include "platform/MessageBox.h"
#include "platform/UiMessageTarget.h"
#include "tests/support/ModalDialog.h"
#include "viewer/dialogs/ArrowPair.h"
#include "viewer/dialogs/CCustomDblEdit.h"
#include "viewer/dialogs/CCustomIntEdit.h"
#include "viewer/dialogs/CColorButton.h"
#include "viewer/dialogs/CDeleteDlg.h"
#include "viewer/dialogs/CEXColorCtr.h"
#include "viewer/dialogs/CGlviewrVurDlg.h"
#include "viewer/dialogs/CInOutXYZVurDlg.h"
#include "viewer/dialogs/CNumericDoubleEdit.h"
#include "viewer/dialogs/CNumericDoubleEditEx.h"
#include "viewer/dialogs/ColorRef.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/DanmenConfDlg.h"
#include "viewer/dialogs/DialogHooks.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/DstConfDlg.h"
#include "viewer/dialogs/FileSimpleDlg.h"
#include "viewer/dialogs/MakeTinDlg.h"
#include "viewer/dialogs/VurGridDlg.h"
#include "viewer/dialogs/VurRadiusDlg.h"
#include "viewer/dialogs/VurTinToElmDlg.h"
#include "viewer/files/ExportHooks.h"
#include "viewer/render/ShellHooks.h"
#include "viewer/render/ViewSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Swaps in a recording message-box service for its lifetime and puts the previous one back on
// destruction. boxes must be declared before m_previous: members initialise in declaration order,
// and the constructor hands boxes to SetMessageBoxService.
class ScriptedBoxes {
public:
    ScriptedBoxes() : m_previous(tessara::SetMessageBoxService(boxes)) {}
    ~ScriptedBoxes() { tessara::SetMessageBoxService(m_previous); }
    std::shared_ptr<tessara::ScriptedMessageBoxes> boxes = std::make_shared<tessara::ScriptedMessageBoxes>();

private:
    std::shared_ptr<tessara::MessageBoxService> m_previous;
};

TEST(FileSimpleDlg, ListsModelFilesAndRefusesAnEmptiedName)
{
    DialogTestApp();
    const auto folder = std::filesystem::path(::testing::TempDir()) / "file-simple-dlg";
    std::filesystem::remove_all(folder);
    // A directory named b.tpf sits beside the two files. The list count of 2 shows it is not
    // listed as a model file.
    std::filesystem::create_directories(folder / "b.tpf");
    std::ofstream(folder / "a.tpf") << "x";
    std::ofstream(folder / "A.TPF") << "x";
    ScriptedBoxes boxes;
    FileSimpleDlg dlg(nullptr);
    dlg.SetValues({folder.string() + "/", "tpf", {}});
    auto* list = Id<QTreeWidget>(dlg, 22011);
    auto* name = Id<QLineEdit>(dlg, 22010);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Entries show the name without its extension, and "A" (from A.TPF) comes before "a".
    EXPECT_EQ(list->topLevelItem(0)->text(0), "A");
    list->setCurrentItem(list->topLevelItem(1));
    // Choosing a row copies its name into the name edit.
    EXPECT_EQ(name->text(), "a");
    name->clear();
    // An emptied name is refused with a box and the dialog is not accepted, so result() stays 0.
    dlg.OnSelect();
    ASSERT_EQ(boxes.boxes->Count(), 1u);
    EXPECT_EQ(boxes.boxes->ShownBoxes()[0].text, "ファイル名が指定されていません。");
    EXPECT_EQ(boxes.boxes->ShownBoxes()[0].caption, "制限");
    EXPECT_EQ(dlg.result(), 0);
    // A typed name with no file is told as such, and the dialog stays open.
    name->setText("typed");
    dlg.OnSelect();
    ASSERT_EQ(boxes.boxes->Count(), 2u);
    // The missing path is the folder, the typed name, a dot and the extension, shown after the
    // message's line break.
    EXPECT_EQ(boxes.boxes->ShownBoxes()[1].text, "ファイルが見つかりません。\n" + folder.string() + "/typed.tpf");
    EXPECT_EQ(dlg.result(), 0);
    // The listed "A" is the file A.TPF, not a missing A.tpf.
    list->setCurrentItem(list->topLevelItem(0));
    dlg.OnSelect();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Accepting returns the file's own spelling, A.TPF, not a path rebuilt from the lower-case
    // extension given.
    EXPECT_EQ(dlg.GetValues().result, folder.string() + "/A.TPF");
    std::filesystem::remove_all(folder);
}

TEST(FileSimpleDlg, ShownListGivesTheNamesTheRoomAndJapaneseDatesUnderTheCallersCaption)
{
    DialogTestApp();
    const auto folder = std::filesystem::path(::testing::TempDir()) / "file-simple-dlg-shown";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A long name, so the check below can tell whether the name column is wide enough for it.
    const std::string longName = "測量現場_2026年度_第3工区_点群データ_最終版";
    std::ofstream(folder / (longName + ".tpf")) << "x";
    FileSimpleDlg dlg(nullptr);
    dlg.SetValues({folder.string() + "/", "tpf", {}, "データの呼び出し"});
    EXPECT_EQ(dlg.windowTitle(), "データの呼び出し");
    ASSERT_TRUE(TakeFocus(dlg));
    auto* list = Id<QTreeWidget>(dlg, 22011);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // The name column takes what the time column leaves of the list.
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
    const QString time = list->topLevelItem(0)->text(1);
    EXPECT_TRUE(time.contains(u'年') && time.contains(u'月') && time.contains(u'日')) << time.toStdString();
    dlg.resize(dlg.width() + 120, dlg.height());
    // Delivers the pending layout request now, so the columns are resized before the second check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
    std::filesystem::remove_all(folder);
}

TEST(InOutXyzDlg, ShowsTheStoredScaleAndAxisOrder)
{
    DialogTestApp();
    CInOutXYZVurDlg dlg(nullptr);
    dlg.SetValues({3, false, "/work/out.csv"});
    // Scale index 3 shows as "1/10倍", and axisXyz false selects radio 323.
    EXPECT_EQ(Id<QComboBox>(dlg, 321)->currentText(), "1/10倍");
    EXPECT_TRUE(Id<QRadioButton>(dlg, 323)->isChecked());
    dlg.SetValues({12, true, "/work/out.csv"});
    // An index of 12 is read back as 0, while axisXyz true comes back unchanged.
    EXPECT_EQ(dlg.GetValues().scaleIndex, 0);
    EXPECT_TRUE(dlg.GetValues().axisXyz);
}

TEST(ViewSettingsDlg, ShowsTheRecordAndEnterNeverCloses)
{
    DialogTestApp();
    CGlviewrVurDlg dlg(nullptr);
    CGlviewrVurDlg::Values v;
    v.settings.colourBrightness = 25;
    v.settings.background = 7;
    // With the break-line switch off, the split option 32956 is hidden and disabled and 32957 is
    // disabled, whatever splitBreakLines holds.
    v.settings.tinOption.m_nConsiderBreakLineSw = 0;
    v.settings.splitBreakLines = 1;
    int applied = 0;
    short appliedBackground = -1;
    // applyNow receives the settings each time the dialog applies them. The counters record how
    // often it ran and with which background.
    v.applyNow = [&](const ViewSettings& s) {
        ++applied;
        appliedBackground = s.background;
    };
    dlg.SetValues(v);
    ASSERT_TRUE(TakeFocus(dlg));
    EXPECT_EQ(Id<QLabel>(dlg, 35374)->text(), "+25");
    EXPECT_TRUE(Id<QRadioButton>(dlg, 32962)->isChecked());
    EXPECT_FALSE(Id<QCheckBox>(dlg, 32956)->isVisible());
    EXPECT_FALSE(Id<QCheckBox>(dlg, 32956)->isEnabled());
    EXPECT_FALSE(Id<QWidget>(dlg, 32957)->isEnabled());

    auto* pointSize = Id<QComboBox>(dlg, 32905);
    // Return on a combo moves the focus on instead of closing the dialog.
    pointSize->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pointSize, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(pointSize->hasFocus());

    auto* apply = Id<QPushButton>(dlg, 35375);
    apply->setFocus(Qt::TabFocusReason);
    // Return on the apply button applies once and passes background 2 from a stored 7. The dialog
    // stays open.
    QTest::keyClick(apply, Qt::Key_Return);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(appliedBackground, 2);
    EXPECT_TRUE(dlg.isVisible());

    // 32927, the button FilterDlgs clicks for its defaults, resets brightness to 0, shown as "0"
    // with no sign, and applies again.
    Id<QPushButton>(dlg, 32927)->click();
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(dlg.GetValues().settings.colourBrightness, 0);
    EXPECT_EQ(Id<QLabel>(dlg, 35374)->text(), "0");
}

TEST(GridDlg, StepsStayInRangeAndOkTakesTheFocusedEdit)
{
    DialogTestApp();
    VurGridDlg dlg(nullptr);
    // Kind 1 disables the third size edit 22003 and its arrows 22006. The other two edits start at
    // 99.95 and 99.9.
    dlg.SetValues({1, {99.95, 99.9, 3.0}});
    ASSERT_TRUE(TakeFocus(dlg));
    EXPECT_FALSE(Id<CCustomDblEdit>(dlg, 22003)->isEnabled());
    EXPECT_FALSE(Id<ArrowPair>(dlg, 22006)->isEnabled());
    // Each arrow pair steps the edit beside it and stays within that edit's range: 22001 keeps
    // 99.95, while 22002 moves from 99.9 to 100.00.
    QTest::mouseClick(Id<ArrowPair>(dlg, 22004)->Up(), Qt::LeftButton);
    EXPECT_EQ(Id<CCustomDblEdit>(dlg, 22001)->text(), "99.95");
    QTest::mouseClick(Id<ArrowPair>(dlg, 22005)->Up(), Qt::LeftButton);
    EXPECT_EQ(Id<CCustomDblEdit>(dlg, 22002)->text(), "100.00");

    auto* lx = Id<CCustomDblEdit>(dlg, 22001);
    lx->setFocus(Qt::TabFocusReason);
    lx->selectAll();
    QTest::keyClicks(lx, "0");
    // Return after a refused "0" puts back 99.95 and moves the focus on without closing the
    // dialog. Shift+Return from there brings the focus back.
    QTest::keyClick(lx, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(lx->hasFocus());
    EXPECT_EQ(lx->text(), "99.95");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(lx->hasFocus());

    lx->selectAll();
    QTest::keyClicks(lx, "2.5");
    // OK still takes the typed 2.5, though the edit never lost the focus that would commit it.
    Id<QPushButton>(dlg, 1)->click();  // a click that does not take the focus
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const auto out = dlg.GetValues();
    EXPECT_EQ(out.cellM[0], 2.5);
    EXPECT_EQ(out.cellM[2], 3.0);  // LZ of a height kind passes through
}

TEST(FilterDlgs, DefaultsThenCancelLeaveTheValues)
{
    DialogTestApp();
    VurRadiusDlg::Values values{3.0, 7};
    int result = 0;
    // Acts inside the dialog's own event loop, once it is open.
    ASSERT_TRUE(ActInModal<VurRadiusDlg>([&] { result = tessara::RunDialog<VurRadiusDlg>(nullptr, values); },
                                         [](VurRadiusDlg& dlg) {
                                             // 32927 restores the defaults, giving a count of 2,
                                             // and then 2 cancels. values keep 3.0 and 7 because
                                             // the run returns IDCANCEL.
                                             ControlIds::Find<QPushButton>(&dlg, 32927)->click();
                                             EXPECT_EQ(ControlIds::Find<CCustomIntEdit>(&dlg, 22002)->Value(), 2);
                                             ControlIds::Find<QPushButton>(&dlg, 2)->click();
                                         }));
    EXPECT_EQ(result, tessara::IDCANCEL);
    EXPECT_EQ(values.radiusM, 3.0);
    EXPECT_EQ(values.minimumPoints, 7);
}

TEST(FilterDlgs, CountStopsAtItsEnds)
{
    DialogTestApp();
    VurRadiusDlg dlg(nullptr);
    dlg.SetValues({0.8, 100});
    ASSERT_TRUE(TakeFocus(dlg));
    // The count's arrows clamp to 1..100: up from 100 and down from 1 change nothing.
    QTest::mouseClick(Id<ArrowPair>(dlg, 22005)->Up(), Qt::LeftButton);
    EXPECT_EQ(Id<CCustomIntEdit>(dlg, 22002)->Value(), 100);
    dlg.SetValues({0.8, 1});
    QTest::mouseClick(Id<ArrowPair>(dlg, 22005)->Down(), Qt::LeftButton);
    EXPECT_EQ(Id<CCustomIntEdit>(dlg, 22002)->Value(), 1);
}

TEST(TinDlgs, EnablingAndPassThroughOfDisabledOptions)
{
    DialogTestApp();
    MakeTinDlg dlg(nullptr);
    ViewSettings s;
    s.tinOption.m_nConsiderBreakLineSw = 0;
    s.splitBreakLines = 1;
    s.flattenParallelBreakLines = 1;
    s.parallelDistanceM = 12.0;
    // The break-line switch is 0, so every break-line control checked below is disabled.
    dlg.SetValues(MakeTinDlg::Values::FromSettings(s, "点群からTINを作成します 処理を実行しますか？"));
    for (int id : {32956, 32958, 32957, 32959, 32917})
        EXPECT_FALSE(Id<QWidget>(dlg, id)->isEnabled()) << id;
    Id<QPushButton>(dlg, 1)->click();
    ViewSettings out;
    dlg.GetValues().ToSettings(out);
    // The disabled controls hand back what they were given: the 1, 1 and 12.0 set above survive
    // OK.
    EXPECT_EQ(out.splitBreakLines, 1);
    EXPECT_EQ(out.flattenParallelBreakLines, 1);
    EXPECT_EQ(out.parallelDistanceM, 12.0);

    VurTinToElmDlg toCad(nullptr);
    toCad.SetValues({5});
    // A stored kind of 5 shows with radio 32939 checked, and OK reads back kind 1.
    EXPECT_TRUE(Id<QRadioButton>(toCad, 32939)->isChecked());
    Id<QPushButton>(toCad, 1)->click();
    EXPECT_EQ(toCad.GetValues().kind, 1);
}

TEST(DialogHooks, TinToCadChoiceRunsItsDialogOnTheStoredKind)
{
    InstallDialogHooks();
    tessara::ScopedDialogScript script;
    script->Answer<VurTinToElmDlg>([](VurTinToElmDlg::Values& v) {
        EXPECT_EQ(v.kind, 1);  // a stored 5 shows the points
        return tessara::IDOK;
    });
    int kind = 5;
    ASSERT_TRUE(ShellHooks::Instance().chooseTinToCadKind);
    // The hook returns true on IDOK and writes the answered kind back.
    EXPECT_TRUE(ShellHooks::Instance().chooseTinToCadKind(nullptr, kind));
    EXPECT_EQ(kind, 1);
    script->Answer<VurTinToElmDlg>([](VurTinToElmDlg::Values& v) {
        v.kind = 0;
        return tessara::IDCANCEL;
    });
    // On IDCANCEL the hook returns false and kind keeps 1, though the answer set 0 in its copy.
    EXPECT_FALSE(ShellHooks::Instance().chooseTinToCadKind(nullptr, kind));
    EXPECT_EQ(kind, 1);
    RemoveDialogHooks();
    // RemoveDialogHooks empties the function again.
    EXPECT_FALSE(ShellHooks::Instance().chooseTinToCadKind);
}

TEST(DialogHooks, TheFileDispatcherOpensTheFileListAndTheCommaOptions)
{
    InstallDialogHooks();
    tessara::ScopedDialogScript script;
    script->Answer<FileSimpleDlg>([](FileSimpleDlg::Values& v) {
        EXPECT_EQ(v.folder, "/work/");
        EXPECT_EQ(v.extension, "tpf");
        EXPECT_EQ(v.title, "データの呼び出し");
        v.result = "/work/site.tpf";
        return tessara::IDOK;
    });
    script->Answer<CInOutXYZVurDlg>([](CInOutXYZVurDlg::Values& v) {
        EXPECT_EQ(v.scaleIndex, 2);
        EXPECT_TRUE(v.axisXyz);
        v.scaleIndex = 3;
        v.axisXyz = false;
        return tessara::IDOK;
    });
    ExportHooks& hooks = TheExportHooks();
    // chooseFile passes the folder, extension and title to FileSimpleDlg and returns its result
    // path on IDOK.
    EXPECT_EQ(hooks.chooseFile("/work/", "tpf", "データの呼び出し"), std::optional<std::string>("/work/site.tpf"));
    int scale = 2, axis = 1;
    // axis 1 reaches the dialog as axisXyz true. The answered false comes back as 0, and scale
    // index 3 as 3.
    EXPECT_TRUE(hooks.commaTextOptions(scale, axis, "/work/a.xyz"));
    EXPECT_EQ(scale, 3);
    EXPECT_EQ(axis, 0);
    // No view to take the picture from: the bitmap save fails.
    EXPECT_FALSE(hooks.writeBitmap("/work/a.bmp"));
    RemoveDialogHooks();
    // Back to the unattended answers.
    EXPECT_FALSE(TheExportHooks().chooseFile("/work/", "tpf", ""));
}

struct RecordedMessages {
    std::vector<unsigned> ids;
    // The callback captures this and records each message id. A copy would still write into the
    // original's ids, so the object is used where it was built.
    tessara::UiMessageTarget target{[this](unsigned m, std::uintptr_t, std::intptr_t) {
        ids.push_back(m);
        return std::intptr_t{0};
    }};
};

TEST(DeleteDlg, AllDisablesTheRangeAndOkPostsApplyBeforeClosed)
{
    DialogTestApp();
    QWidget view;
    view.resize(600, 400);
    ViewSettings s;
    s.elevationBound1 = 1.5;
    RecordedMessages messages;
    auto* dlg = new CDeleteDlg(&s, &view, &messages.target);
    // In the initial mode, all six range controls start disabled.
    for (int id : {32932, 32933, 32934, 32935, 32936, 32937})
        EXPECT_FALSE(Id<QWidget>(*dlg, id)->isEnabled()) << id;
    ASSERT_TRUE(TakeFocus(*dlg));
    // Radio 32931 enables the range, and the lower bound 32934 shows elevationBound1 as 1.5000.
    Id<QRadioButton>(*dlg, 32931)->click();
    EXPECT_TRUE(Id<QWidget>(*dlg, 32934)->isEnabled());
    auto* lower = Id<CNumericDoubleEdit>(*dlg, 32934);
    lower->setFocus(Qt::TabFocusReason);
    // SetPickedElevation returns false for 1e-16 and true for the other two. -12345.0 leaves the
    // text at 1.5000, while 42.25 is written with four decimals.
    EXPECT_FALSE(dlg->SetPickedElevation(1e-16));
    EXPECT_TRUE(dlg->SetPickedElevation(-12345.0));   // out of range: kept
    EXPECT_EQ(lower->text(), "1.5000");
    EXPECT_TRUE(dlg->SetPickedElevation(42.25));
    EXPECT_EQ(lower->text(), "42.2500");
    // Return in the edit does not close the dialog.
    QTest::keyClick(lower, Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    Id<QPushButton>(*dlg, 1)->click();
    // The messages are posted, so the test spins the event loop until both arrive, in order,
    // before it checks what OK wrote into the record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.ids.size() >= 2; }, 60000));
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{0x469, 0x46A}));
    EXPECT_EQ(s.deleteMode, 2);
    EXPECT_EQ(s.elevationBound1, 42.25);
    delete dlg;
}

TEST(DeleteDlg, EscapeActsAsCancelAndWritesNothing)
{
    DialogTestApp();
    QWidget view;
    ViewSettings s;
    RecordedMessages messages;
    CDeleteDlg dlg(&s, &view, &messages.target);
    ASSERT_TRUE(TakeFocus(dlg));
    Id<QRadioButton>(dlg, 32930)->click();
    // Escape posts only the second of the two ids that OK posts. The record keeps deleteMode 0,
    // though radio 32930 was clicked.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.ids.empty(); }, 60000));
    dlg.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{0x46A}));
    EXPECT_EQ(s.deleteMode, 0);
}

TEST(DanmenConfDlg, RedrawsOncePerChangeAndNeverForRefusedOrDroppedText)
{
    DialogTestApp();
    QWidget view;
    view.resize(500, 400);
    ViewSettings s;
    int redraws = 0;
    // The callback runs once per redraw the dialog asks for, and redraws counts the calls.
    auto* dlg = new DanmenConfDlg(&s, &view, [&] { ++redraws; });
    dlg->show();
    ASSERT_TRUE(TakeFocus(view));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->pos(), QPoint(0, 0));
    auto* spacing = Id<CNumericDoubleEditEx>(*dlg, 35393);
    spacing->setFocus(Qt::TabFocusReason);
    spacing->selectAll();
    QTest::keyClicks(spacing, "20");
    // 20 is refused: Return restores 0.30, asks for no redraw and moves the focus to checkbox
    // 35390.
    QTest::keyClick(spacing, Qt::Key_Return);
    EXPECT_EQ(spacing->text(), "0.30");
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(Id<QCheckBox>(*dlg, 35390)->hasFocus());

    spacing->setFocus(Qt::TabFocusReason);
    spacing->selectAll();
    QTest::keyClicks(spacing, "5");
    // Escape in the edit drops the typed 5 and leaves the view open.
    QTest::keyClick(spacing, Qt::Key_Escape);
    EXPECT_EQ(spacing->text(), "0.30");
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(view.isVisible());

    spacing->setFocus(Qt::TabFocusReason);
    spacing->selectAll();
    QTest::keyClicks(spacing, "1.5");
    // An accepted 1.5 is stored and redraws once.
    QTest::keyClick(spacing, Qt::Key_Return);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(s.sectionPointSpacingM, 1.5);

    auto* up = Id<ArrowPair>(*dlg, 35394)->Up();
    // Each arrow click is one change, so three clicks give three more redraws and a tolerance of
    // 0.5.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(redraws, 4);
    EXPECT_DOUBLE_EQ(s.sectionDirectionToleranceM, 0.5);

    Id<QCheckBox>(*dlg, 35391)->click();
    EXPECT_EQ(redraws, 5);
    // Escape on the dialog itself leaves it open. The checkbox click above stored
    // sectionThroughPoints 0.
    QTest::keyClick(dlg, Qt::Key_Escape);  // only the tool ends the dialog
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(s.sectionThroughPoints, 0);
    delete dlg;
}

TEST(DstConfDlg, ClicksStoreTheSwitches)
{
    DialogTestApp();
    QWidget view;
    ViewSettings s;
    DstConfDlg dlg(&s, &view);
    // One click stores both switches at once, slope off and plane on, with no OK.
    Id<QCheckBox>(dlg, 35354)->click();
    EXPECT_EQ(s.showSlopeDistance, 0);
    EXPECT_EQ(s.showPlaneDistance, 1);
}

TEST(ColourSamples, SwatchAndTextPlaces)
{
    DialogTestApp();
    const COLORREF colour = ColorRef::Rgb(5, 120, 255);
    // The text shows the three components after a colon, in red, green, blue order.
    EXPECT_EQ(CEXColorCtr::ValueText(colour), ":  5,120,255");
    CEXColorCtr sample;
    sample.SetColor(colour);
    sample.resize(160, 12);
    const QImage image = sample.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 6), QColor(5, 120, 255));
    // 36 wide, 32 after the inset: columns 2..33, framed in black.
    EXPECT_EQ(image.pixelColor(32, 6), QColor(5, 120, 255));
    EXPECT_EQ(image.pixelColor(33, 6), QColor(Qt::black));
    EXPECT_NE(image.pixelColor(35, 6), QColor(5, 120, 255));
    CColorButton button;
    button.SetColor(colour);
    button.resize(40, 20);
    // The button's centre is painted in its colour.
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 10), QColor(5, 120, 255));
}

} // namespace
