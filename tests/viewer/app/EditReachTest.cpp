// Editing commands reached as a new user reaches them, in the main frame with the
// host's data handed over by fake-host: the delete dialog's elevation taken with a
// click on the data, and the colour of selected CAD figures chosen from the 編集
// tab's button in the standard colour dialog, saved, and taken back by 元に戻す.
// Typed numbers are the numbers the fields show: in the delete dialog and in the
// 隣接要素 filter, through the command, the profile and the viewer started again.
#include "tests/viewer/app/RibbonClicks.h"
#include "tests/viewer/fileview/UndoViewFixture.h"

#include "viewer/dialogs/CNumericDoubleEdit.h"
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/CCustomDblEdit.h"
#include "viewer/dialogs/VurRadiusDlg.h"
#include "viewer/files/ModelFile.h"
#include "viewer/render/ViewSettingsStore.h"

#include "tests/support/ModalDialog.h"
#include "tests/support/WindowFocus.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

using namespace undotest;

const fs::path kExamples = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer";
constexpr const char* kNoElevation = "標高を取得できません";
constexpr unsigned kRadiusFilter = 32812;  // 隣接要素

class EditReachTest : public UndoViewTest {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        // The standard dialog, as the program runs it.
        m_previousColours = ColorDialogService::Set(nullptr);
    }
    void TearDown() override
    {
        ColorDialogService::Set(m_previousColours);
        UndoViewTest::TearDown();
    }

    RibbonBar& Ribbon() { return *m_frame->Ribbon(); }
    void Press(unsigned id) { ribbontest::Press(Ribbon(), id); }
    bool Enabled(unsigned id)
    {
        m_frame->UpdateCommandUi();
        QToolButton* button = ribbontest::Button(Ribbon(), id);
        return button != nullptr && button->isEnabled();
    }
    void ClickWidget(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    // The colour dialog the next command opens, answered once it runs: the HTML
    // colour typed in, added to the custom colours, OK clicked. Its caption is
    // kept for the checks.
    void AnswerColourDialog(const char* html)
    {
        m_dialogSeen = false;
        auto* poll = new QTimer(m_frame.get());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [this, poll, html] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            m_dialogSeen = true;
            m_dialogCaption = dialog->windowTitle().toStdString();
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (!edit->text().startsWith('#'))
                    continue;
                edit->selectAll();
                QTest::keyClicks(edit, html);
            }
            // "Add to Custom Colors", in Qt's own words or the translation the program loads.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().contains("Custom") || button->text().contains("カスタム"))
                    ClickWidget(button);
            ClickWidget(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        });
        poll->start();
    }

    CDeleteDlg* OpenDeleteDialog()
    {
        Press(kDeleteDialog);
        CDeleteDlg* dialog = m_view->DeleteDialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(ProcessEventsUntil([&] { return dialog->isVisible(); }));
        }
        return dialog;
    }

    // The viewer closed (its settings go into the profile) and started again
    // without data, on the same profile or on a fresh, empty one.
    void Restart(bool freshProfile = false)
    {
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
        if (freshProfile)
            tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        grouppanetest::ShownFrame shown = grouppanetest::ShowFrame(&m_appCommands, QSize(900, 700));
        m_frame = std::move(shown.frame);
        m_view = shown.view;
        ASSERT_TRUE(shown.drawn);
        m_boxes->lockHeld = [view = m_view] { return view->ViewMutex().HeldByThisThread(); };
    }
    std::string Profiled(const char* key)
    {
        return tessara::AppProfile()->GetProfileString(ViewSettingsStore::kSection, key, "(none)");
    }
    // The slope group handed over; its points left after run(), which may
    // delete some.
    int PointsLeftOnTheSlopeAfter(const std::function<void()>& run)
    {
        SendCopyOf(kExamples / "slope-group.dat");
        const std::uint64_t slope = IdOf("斜面点群");
        EXPECT_NE(slope, 0u);
        if (slope == 0)
            return -1;
        EXPECT_EQ(Group(slope)->GetCloudPointSize(), 400);
        run();
        Frame();
        return Group(slope) != nullptr ? Group(slope)->GetCloudPointSize() : 0;
    }
    // The focus in the edit, its text replaced by typed keys (nothing typed: left
    // as it is), and Tab to leave it; the text it then shows.
    static QString TypeInto(QLineEdit* edit, const QString& typed)
    {
        EXPECT_TRUE(TakeFocus(*edit, edit));
        if (!typed.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed);
        }
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus());
        return edit->text();
    }
    // 範囲削除 > 高さ指定 with the lower elevation typed ("" keeps the shown one),
    // and OK answered yes; the lower edit's text once typed.
    QString DeleteFromTypedElevation(const QString& typed)
    {
        CDeleteDlg* dialog = OpenDeleteDialog();
        if (dialog == nullptr)
            return {};
        ClickWidget(ControlIds::Find<QRadioButton>(dialog, 32931));  // 高さ指定
        const QString shown = TypeInto(ControlIds::Find<CNumericDoubleEdit>(dialog, 32934), typed);
        m_boxes->QueueAnswer(tessara::IDYES);
        ClickWidget(ControlIds::Find<QPushButton>(dialog, 1));  // OK
        EXPECT_TRUE(ProcessEventsUntil([&] { return m_view->DeleteDialog() == nullptr; }));
        return shown;
    }
    // 隣接要素 with its range typed ("" keeps the shown one), OK, and both
    // questions answered OK; the range's text once typed.
    QString FilterWithTypedRadius(const QString& typed)
    {
        m_dialogs.reset();  // the real dialog
        QString shown;
        m_boxes->QueueAnswer(tessara::IDOK);
        m_boxes->QueueAnswer(tessara::IDOK);
        EXPECT_TRUE(ActInModal<VurRadiusDlg>([&] { Press(kRadiusFilter); }, [&](VurRadiusDlg& dialog) {
            shown = TypeInto(ControlIds::Find<CCustomDblEdit>(&dialog, 22001), typed);
            ClickWidget(ControlIds::Find<QPushButton>(&dialog, 1));  // OK
        }));
        m_dialogs = std::make_unique<tessara::ScopedDialogScript>();
        return shown;
    }

    std::shared_ptr<ColorDialogService> m_previousColours;
    bool m_dialogSeen = false;
    std::string m_dialogCaption;
};

// The slope's point whose elevation is the median: some points lie below it,
// some above.
CPCloudMng::CloudPoint MedianPoint(const CPCloudMng& group)
{
    std::vector<CPCloudMng::CloudPoint> points(group.m_points.begin(), group.m_points.end());
    std::nth_element(points.begin(), points.begin() + points.size() / 2, points.end(),
                     [](const auto& a, const auto& b) { return a.z < b.z; });
    return points[points.size() / 2];
}

} // namespace

// 範囲削除, 高さ指定, a click into the lower elevation, a click on a point of the
// slope: its elevation shows in the edit, and OK deletes the points from there up.
TEST_F(EditReachTest, AClickOnAPointFillsTheFocusedElevationAndOkDeletesFromThereUp)
{
    SendCopyOf(kExamples / "slope-group.dat");
    const std::uint64_t slope = IdOf("斜面点群");
    ASSERT_NE(slope, 0u);
    Press(cmd::kShowUp);
    Frame();
    ASSERT_EQ(Group(slope)->GetCloudPointSize(), 400);
    const CPCloudMng::CloudPoint picked = MedianPoint(*Group(slope));

    CDeleteDlg* dialog = OpenDeleteDialog();
    ASSERT_NE(dialog, nullptr);
    ClickWidget(ControlIds::Find<QRadioButton>(dialog, 32931));  // 高さ指定
    auto* lower = ControlIds::Find<CNumericDoubleEdit>(dialog, 32934);
    auto* upper = ControlIds::Find<CNumericDoubleEdit>(dialog, 32935);
    ASSERT_TRUE(lower != nullptr && upper != nullptr);
    ASSERT_TRUE(lower->isEnabled());
    ClickWidget(lower);
    const std::string upperText = upper->text().toStdString();

    ClickView(At(picked.x, picked.y, picked.z));
    EXPECT_EQ(m_boxes->Count(), 0u);
    EXPECT_EQ(lower->text(), QString::number(static_cast<double>(picked.z), 'f', 4));
    EXPECT_EQ(upper->text().toStdString(), upperText) << "only the edit clicked into last takes it";

    // Beside the data there is no elevation to take: the box says so, the value stays.
    const QString taken = lower->text();
    ClickView(QPoint(3, 3));
    ASSERT_EQ(m_boxes->ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes->ShownBoxes()[0].text, kNoElevation);
    EXPECT_EQ(lower->text(), taken);

    const double from = taken.toDouble();
    int below = 0;
    for (const auto& p : Group(slope)->m_points)
        below += p.z < from ? 1 : 0;
    ASSERT_GT(below, 0);
    ASSERT_LT(below, 400);
    m_boxes->QueueAnswer(tessara::IDYES);
    ClickWidget(ControlIds::Find<QPushButton>(dialog, 1));  // OK
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->DeleteDialog() == nullptr; }));
    Frame();
    EXPECT_EQ(m_view->Settings().elevationBound1, from);
    EXPECT_EQ(Group(slope)->GetCloudPointSize(), below) << "the points from " << from << " up are gone";
    for (const auto& p : Group(slope)->m_points)
        EXPECT_LT(p.z, from);
}

// A CAD figure has no elevation to give: the box says so, the value stays.
TEST_F(EditReachTest, AFigureWithoutElevationSaysSo)
{
    SendCopyOf(kExamples / "cad-figures.dat");
    Press(cmd::kShowUp);
    Frame();
    // A line of the figures whose ends lie at one elevation, drawn on the layer shown.
    std::optional<QPoint> onLine;
    {
        std::lock_guard lock(m_view->ViewMutex());
        for (const CElmData& figure : Store().m_elmList) {
            if (figure.m_ptLists.empty() || figure.m_ptLists[0].size() < 2)
                continue;
            const PT& a = figure.m_ptLists[0][0];
            const PT& b = figure.m_ptLists[0][1];
            onLine = At((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2);
            break;
        }
    }
    ASSERT_TRUE(onLine.has_value());
    CDeleteDlg* dialog = OpenDeleteDialog();
    ASSERT_NE(dialog, nullptr);
    ClickWidget(ControlIds::Find<QRadioButton>(dialog, 32931));
    auto* upper = ControlIds::Find<CNumericDoubleEdit>(dialog, 32935);
    ClickWidget(upper);
    const QString kept = upper->text();
    ClickView(*onLine);
    ASSERT_EQ(m_boxes->ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes->ShownBoxes()[0].text, kNoElevation);
    EXPECT_EQ(upper->text(), kept);
}

// 編集 > CAD選択, a click on a figure, 図形の色: the standard dialog opens as
// "作図色選択" at the cursor, the chosen colour goes to the figure and into a saved
// model file, and 元に戻す takes it back, leaving the deletion before it as it is.
TEST_F(EditReachTest, TheFigureColourButtonRecoloursTheSelectionAsAnUndoableEdit)
{
    SendCopyOf(kExamples / "cad-figures.dat");
    Press(cmd::kShowUp);
    Frame();
    const std::size_t figures = Store().m_elmList.size();
    ASSERT_GE(figures, 2u);
    EXPECT_FALSE(Enabled(cmd::kCadFigureColour)) << "nothing selected";
    const auto middleOf = [&](std::size_t index) -> std::optional<QPoint> {
        const CElmData& figure = Store().m_elmList[index];
        if (figure.m_ptLists.empty() || figure.m_ptLists[0].size() < 2)
            return std::nullopt;
        const PT& a = figure.m_ptLists[0][0];
        const PT& b = figure.m_ptLists[0][1];
        return At((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2);
    };
    // Selects the figure under the middle of a line figure's first segment.
    const auto selectLine = [&](std::size_t skip) -> std::int64_t {
        for (std::size_t i = 0; i < Store().m_elmList.size(); ++i) {
            const auto at = middleOf(i);
            if (!at || skip-- > 0)
                continue;
            ClickView(*at);
            Frame();
            const auto& selected = m_view->BuffersState().selectedCadElements;
            return selected.size() == 1 ? selected[0] : -1;
        }
        return -1;
    };

    Press(cmd::kCadSelect);
    // An earlier edit: one figure deleted.
    const std::int64_t deleted = selectLine(0);
    ASSERT_GE(deleted, 0);
    m_boxes->QueueAnswer(tessara::IDYES);
    Key(Qt::Key_Delete);
    Frame();
    ASSERT_EQ(Store().m_elmList.size(), figures - 1);
    const std::vector<CElmData> afterDeletion = Store().m_elmList;

    const std::int64_t chosen = selectLine(0);
    ASSERT_GE(chosen, 0);
    ASSERT_TRUE(Enabled(cmd::kCadFigureColour));
    const COLORREF was = Store().m_elmList[static_cast<std::size_t>(chosen)].m_nColor;
    const COLORREF editColour = m_view->Settings().cadEditColour;
    AnswerColourDialog("#ff00ff");
    Press(cmd::kCadFigureColour);
    ASSERT_TRUE(m_dialogSeen);
    EXPECT_EQ(m_dialogCaption, "作図色選択");
    constexpr COLORREF kMagenta = 0x00FF00FF;
    ASSERT_NE(was, kMagenta);
    EXPECT_EQ(Store().m_elmList[static_cast<std::size_t>(chosen)].m_nColor, kMagenta);
    for (std::size_t i = 0; i < Store().m_elmList.size(); ++i)
        if (static_cast<std::int64_t>(i) != chosen) {
            EXPECT_EQ(Store().m_elmList[i].m_nColor, afterDeletion[i].m_nColor) << "figure " << i;
        }
    EXPECT_EQ(m_view->Settings().cadEditColour, editColour) << "the edit colour stays";
    const auto& custom = m_view->Settings().customColours;
    EXPECT_NE(std::find(custom.begin(), custom.end(), kMagenta), custom.end()) << "the custom colours are kept";

    // The saved model file holds the new colour.
    const fs::path saved = m_work / "recoloured.tpf";
    ASSERT_EQ(m_view->SaveFile(saved.string()), 1);
    ModelFile::Loaded loaded;
    ASSERT_EQ(ModelFile::Read(saved.string(), loaded), ModelFile::LoadResult::Ok) << loaded.error;
    ASSERT_EQ(loaded.scratch->m_elmList.size(), figures - 1);
    EXPECT_EQ(loaded.scratch->m_elmList[static_cast<std::size_t>(chosen)].m_nColor, kMagenta);

    // 元に戻す takes back the recolour alone; the deletion before it stays.
    Press(cmd::kUndo);
    Frame();
    ASSERT_EQ(Store().m_elmList.size(), figures - 1) << "the earlier deletion stays";
    EXPECT_EQ(Store().m_elmList[static_cast<std::size_t>(chosen)].m_nColor, was);
    ASSERT_TRUE(CanUndo());
    Press(cmd::kUndo);
    Frame();
    EXPECT_EQ(Store().m_elmList.size(), figures) << "then the deletion";
    for (const CElmData& figure : Store().m_elmList)
        EXPECT_NE(figure.m_nColor, kMagenta);
    EXPECT_FALSE(CanUndo());
}

// 編集 > 選択色: the colour selected figures are drawn in, kept in the settings
// with the custom colours; no data change, nothing to undo.
TEST_F(EditReachTest, TheSelectionColourButtonSetsTheEditColour)
{
    SendCopyOf(kExamples / "cad-figures.dat");
    m_view->ClearUndoFiles(0);
    const std::vector<CElmData> before = Store().m_elmList;
    AnswerColourDialog("#00ff00");
    Press(cmd::kCadEditColour);
    ASSERT_TRUE(m_dialogSeen);
    EXPECT_EQ(m_dialogCaption, "作図色選択");
    EXPECT_EQ(m_view->Settings().cadEditColour, 0x0000FF00u);
    const auto& custom = m_view->Settings().customColours;
    EXPECT_NE(std::find(custom.begin(), custom.end(), 0x0000FF00u), custom.end());
    ASSERT_EQ(Store().m_elmList.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Store().m_elmList[i].m_nColor, before[i].m_nColor);
    EXPECT_FALSE(CanUndo());
}

// A number field's value is the number it shows. Typed into the real dialogs as a
// new user types, each spelling of one shown number gives one result: the same
// points are left, the profile keeps the shown number, and after a restart the
// dialog shows it and OK gives that result again.
TEST_F(EditReachTest, ATypedNumberIsTheNumberTheFieldShowsForTheCommandTheProfileAndARestart)
{
    struct Case {
        const char* field;
        const char* profileKey;
        std::function<QString(const QString&)> run;  // types, runs the command; the text shown
        std::vector<const char*> spellings;
        const char* shown;
        const char* kept;
        int left;  // points of the slope's 400 left
    } cases[] = {
        {"範囲削除 > 高さ指定 > 標高", "psKeyGlViewDeleteHightValue1",
         [this](const QString& typed) { return DeleteFromTypedElevation(typed); },
         {"50.1", "50.09996", "50.10004", "50.1000"}, "50.1000", "50.1", 4},
        {"隣接要素 > 範囲", "psKeyGlViewSampleVur_radius",
         [this](const QString& typed) { return FilterWithTypedRadius(typed); },
         {"1", "1.004", "0.996", "1."}, "1.00", "1", 0},
    };
    for (const Case& c : cases) {
        for (const char* typed : c.spellings) {
            SCOPED_TRACE(testing::Message() << c.field << " typed as \"" << typed << "\"");
            Restart(true);
            QString shown;
            EXPECT_EQ(PointsLeftOnTheSlopeAfter([&] { shown = c.run(typed); }), c.left);
            EXPECT_EQ(shown.toStdString(), c.shown);
            Restart();
            EXPECT_EQ(Profiled(c.profileKey), c.kept);
            EXPECT_EQ(PointsLeftOnTheSlopeAfter([&] { shown = c.run(""); }), c.left) << "reopened";
            EXPECT_EQ(shown.toStdString(), c.shown) << "reopened";
        }
    }
}
