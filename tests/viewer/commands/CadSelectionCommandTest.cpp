// CAD選択 on the example site as a user runs it: the command, clicks
// (plain, with Shift, with Ctrl) on the figures of the shown view, the Delete key
// with its question, and 元に戻す; the drawn frames show the selected figures in
// the CAD edit colour.
#include "CommandViewFixture.h"
#include "ModelText.h"

#include "outside/CModelDataMng.h"
#include "platform/Files.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/Deletion.h"
#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/dialogs/ScriptedColorDialogs.h"
#include "viewer/files/SceneFrame.h"
#include "viewer/files/ViewProgress.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kEditCadPrompt = "CAD図形の編集を行います。（Ctrl＋：解除選択  Shift＋:追加選択）";

// The site's figures in store order (examples/models/small-site.txt).
constexpr std::int64_t kPointFigure = 0;    // layer 1, a point at (2, 2, 12)
constexpr std::int64_t kBoundary = 1;       // layer 50, along the ground's edges
constexpr std::int64_t kTwoLines = 2;       // layer 5, orange, (1, 1)-(4, 1) and (1, 9)-(9, 9)

class CadSelectionCommandTest : public CommandViewTest {
protected:
    void SetUp() override
    {
        CommandViewTest::SetUp();
        View().resize(640, 480);
        ASSERT_TRUE(ProcessEventsUntil([&] { return View().ClientHeight() > 150; }));
        const auto text = tessara::ReadWholeFile(std::string(TESSARA_SOURCE_DIR_PATH) + "/examples/models/small-site.txt");
        ASSERT_TRUE(text);
        {
            std::lock_guard lock(View().ViewMutex());
            ModelViewState state;
            std::string error;
            ASSERT_TRUE(ModelText::Read(*text, Store(), state, error)) << error;
        }
        ASSERT_EQ(Store().m_elmList.size(), 3u);
        View().Settings().cadSwitch = 1;
        View().InvalidateAllBuffers();
        Run(cmd::kShowUp);
        Frame();
        View().ClearUndoFiles(0);
        View().ClearUndoFiles(1);
        Boxes().Clear();
    }

    CModelDataMng& Store() { return View().ModelStore(); }
    std::vector<std::int64_t>& Selected() { return View().BuffersState().selectedCadElements; }
    QImage Frame() { return NextFrame(View()); }
    QPoint At(double x, double y, double z) { return WhereShown(View(), x, y, z); }

    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys)
    {
        QMouseEvent event(type, QPointF(p), View().mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, keys);
        QApplication::sendEvent(&View(), &event);
    }
    void Click(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, keys);
        Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, keys);
    }
    void Key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&View(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&View(), &release);
    }

    // Pixels within `radius` of p that the test takes.
    static int PixelsOf(const QImage& image, QPoint p, bool (*is)(QRgb), int radius = 4)
    {
        int n = 0;
        for (int y = p.y() - radius; y <= p.y() + radius; ++y)
            for (int x = p.x() - radius; x <= p.x() + radius; ++x)
                if (image.rect().contains(x, y) && is(image.pixel(x, y)))
                    ++n;
        return n;
    }

};

// "psKeyGlViewCadEditColor" as it comes, RGB(0, 0, 255).
bool IsEditBlue(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) > 215; }
// The orange figure's own colour, FF8000.
bool IsOrange(QRgb c) { return qRed(c) > 215 && qGreen(c) > 100 && qGreen(c) < 160 && qBlue(c) < 40; }

}  // namespace

TEST_F(CadSelectionCommandTest, ClicksSelectTheFigureUnderThePointerAndDeleteAndUndoRemoveAndRestoreIt)
{
    ASSERT_EQ(View().Settings().cadEditColour, 0x00FF0000u);
    Run(cmd::kCadSelect);
    EXPECT_EQ(View().LastStatusText(), kEditCadPrompt);

    const QPoint onLine = At(2.5, 1.0, 10.2);   // the middle of the orange figure's first line
    const QPoint onPoint = At(2.0, 2.0, 12.0);
    const QPoint farLine = At(5.0, 9.0, 11.5);  // its second line
    const QImage before = Frame();
    ASSERT_GT(PixelsOf(before, onLine, IsOrange), 0) << "the figure is drawn in its own colour";
    EXPECT_EQ(PixelsOf(before, onLine, IsEditBlue), 0);

    // A click a few pixels beside the line, within the pick tolerance.
    Click(onLine + QPoint(0, 3));
    EXPECT_EQ(Selected(), (std::vector<std::int64_t>{kTwoLines}));
    QImage shown = Frame();
    EXPECT_GT(PixelsOf(shown, onLine, IsEditBlue), 0) << "the selected figure in the edit colour";
    EXPECT_GT(PixelsOf(shown, farLine, IsEditBlue), 0) << "the whole figure";
    EXPECT_EQ(PixelsOf(shown, onLine, IsOrange), 0);

    Click(onPoint, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<std::int64_t>{kTwoLines, kPointFigure}));
    Click(onLine, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<std::int64_t>{kPointFigure}));
    shown = Frame();
    EXPECT_GT(PixelsOf(shown, onLine, IsOrange), 0) << "a figure taken out of the selection has its colour again";
    EXPECT_EQ(PixelsOf(shown, onLine, IsEditBlue), 0);
    Click(onLine);
    EXPECT_EQ(Selected(), (std::vector<std::int64_t>{kTwoLines})) << "a plain click starts afresh";

    // Delete asks once; the figure goes, the others stay.
    Boxes().QueueAnswer(tessara::IDYES);
    Key(Qt::Key_Delete);
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().ShownBoxes()[0].text, deletion::kAskFigures);
    ASSERT_EQ(Store().m_elmList.size(), 2u);
    EXPECT_EQ(Store().m_elmList[kBoundary].m_nKind, 50);
    EXPECT_TRUE(Selected().empty());
    const QImage deleted = Frame();
    EXPECT_EQ(PixelsOf(deleted, onLine, IsOrange), 0);
    EXPECT_EQ(PixelsOf(deleted, onLine, IsEditBlue), 0);

    // 元に戻す brings it back in its own colour, unselected.
    Run(cmd::kUndo);
    ASSERT_EQ(Store().m_elmList.size(), 3u);
    EXPECT_EQ(Store().m_elmList[kTwoLines].m_nKind, 5);
    EXPECT_EQ(Store().m_elmList[kTwoLines].m_nColor, 0x0080FFu);
    const QImage restored = Frame();
    EXPECT_GT(PixelsOf(restored, onLine, IsOrange), 0);
    EXPECT_EQ(PixelsOf(restored, onLine, IsEditBlue), 0);

    // A click on empty ground empties the selection; leaving the mode drops it too.
    Click(onLine);
    ASSERT_EQ(Selected(), (std::vector<std::int64_t>{kTwoLines}));
    Click(At(7.0, 4.0, 11.0));
    EXPECT_TRUE(Selected().empty());
    Click(onLine);
    ASSERT_GT(PixelsOf(Frame(), onLine, IsEditBlue), 0);
    Run(cmd::kCadSelect);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(PixelsOf(Frame(), onLine, IsEditBlue), 0);
}

// Only what the picture shows can be clicked: a figure on a hidden layer, or
// with the CAD figures switched off, is not selected, and Delete then says so.
TEST_F(CadSelectionCommandTest, FiguresNotShownAreNotSelected)
{
    Run(cmd::kCadSelect);
    const QPoint onLine = At(2.5, 1.0, 10.2);
    {
        std::lock_guard lock(View().ViewMutex());
        Store().m_cadLayers[static_cast<std::size_t>(Store().m_cadLayerIndex.at(5))].show = 0;
    }
    Click(onLine);
    EXPECT_TRUE(Selected().empty()) << "its layer hidden";
    {
        std::lock_guard lock(View().ViewMutex());
        Store().m_cadLayers[static_cast<std::size_t>(Store().m_cadLayerIndex.at(5))].show = 1;
    }
    Run(cmd::kSwitchCad);  // off
    ASSERT_EQ(View().Settings().cadSwitch, 0);
    Click(onLine);
    EXPECT_TRUE(Selected().empty()) << "the figures switched off";

    Key(Qt::Key_Delete);
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().ShownBoxes()[0].text, deletion::kNothingSelected);
    EXPECT_EQ(Store().m_elmList.size(), 3u);
}

// The colour dialogs reach the selection: a new edit colour shows on the selected
// figure at once, and the element colour stays with the figure once it is no
// longer selected.
TEST_F(CadSelectionCommandTest, TheEditAndElementColoursReachTheSelectedFigure)
{
    auto colours = std::make_shared<ScriptedColorDialogs>();
    const auto previous = ColorDialogService::Set(colours);
    const auto isGreen = [](QRgb c) { return qRed(c) < 40 && qGreen(c) > 215 && qBlue(c) < 40; };
    const auto isMagenta = [](QRgb c) { return qRed(c) > 215 && qGreen(c) < 40 && qBlue(c) > 215; };
    Run(cmd::kCadSelect);
    const QPoint onLine = At(2.5, 1.0, 10.2);
    Click(onLine);
    ASSERT_EQ(Selected(), (std::vector<std::int64_t>{kTwoLines}));
    ASSERT_GT(PixelsOf(Frame(), onLine, IsEditBlue), 0);

    colours->QueueAnswer(0x00FF00);  // RGB(0, 255, 0)
    View().ChooseCadEditColor();
    QImage shown = Frame();
    EXPECT_GT(PixelsOf(shown, onLine, isGreen), 0) << "the new edit colour";
    EXPECT_EQ(PixelsOf(shown, onLine, IsEditBlue), 0);

    colours->QueueAnswer(0xFF00FF);  // RGB(255, 0, 255)
    View().ChooseElementColor();
    EXPECT_EQ(Store().m_elmList[kTwoLines].m_nColor, 0xFF00FFu);
    EXPECT_GT(PixelsOf(Frame(), onLine, isGreen), 0) << "still selected";
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Selected().empty());
    shown = Frame();
    EXPECT_GT(PixelsOf(shown, onLine, isMagenta), 0) << "its own new colour";
    EXPECT_EQ(PixelsOf(shown, onLine, isGreen), 0);
    ColorDialogService::Set(previous);
}
