// An undo snapshot that cannot be written, the temporary folder full: the command
// goes on, one box names the temporary folder and its fault and says the change
// cannot be undone, and 元に戻す has nothing to undo afterwards (the steps held
// before end with it). The full disk is the save fault hook of the test program
// (every write of the process counted, the chosen one failing with ENOSPC).
#include "UndoViewFixture.h"

#include "tests/saves/WriteFaults.h"

#include "platform/Log.h"
#include "platform/ScratchFolder.h"

#include <algorithm>
#include <cerrno>

namespace {

using namespace undotest;

constexpr const char* kCannotUndo = "元に戻すためのデータを保存できないため、この処理結果を元に戻すことは出来ません。\n";
constexpr const char* kHistoryCleared = "編集履歴の内容も全てクリアされました。\n";
constexpr const char* kTemporaryFolderFull = "一時フォルダの空き容量が不足しています。\n";

class UndoSnapshotFaultTest : public UndoViewTest {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        // Log lines stay in memory: standard error may be a file, whose writes the
        // armed fault would count.
        m_previousLog = tessara::SetLogSink([this](std::string_view line) {
            std::lock_guard lock(m_logMutex);
            m_log.emplace_back(line);
        });
    }
    void TearDown() override
    {
        writefaults::Disarm();
        tessara::SetLogSink(m_previousLog);
        UndoViewTest::TearDown();
    }

    // 400 points handed over by the host: the scan, as its id.
    std::uint64_t Points()
    {
        SendHostFile("--points 400");
        EXPECT_TRUE(Route(cmd::kShowUp));
        Frame();
        std::lock_guard lock(m_view->ViewMutex());
        CPCloudMng* newest = Store().GetGroup(Store().GetGroupCount() - 1);
        return newest != nullptr ? grouptree::GroupId(*newest) : 0;
    }
    int TotalPoints()
    {
        std::lock_guard lock(m_view->ViewMutex());
        int n = 0;
        for (int i = 0; i < Store().GetGroupCount(); ++i) n += Store().GetGroup(i)->GetCloudPointSize();
        return n;
    }
    // The western third of the group selected with the polygon clicks.
    void SelectWestOf(std::uint64_t id)
    {
        const CPCloudMng& g = *Group(id);
        const double x0 = g.GetPCloudMinX(), y0 = g.GetPCloudMinY(), x1 = g.GetPCloudMaxX(), y1 = g.GetPCloudMaxY();
        SelectRectangle(x0 - 1, y0 - 1, x0 + (x1 - x0) / 3, y1 + 1, g.GetPCloudMinZ());
        ASSERT_GT(SelectedPoints(), 0u);
    }
    // The boxes shown since `from`, once `count` of them are there (a host load's
    // box comes from the pipe worker through the event loop).
    std::vector<std::string> BoxesSince(std::size_t from, std::size_t count)
    {
        EXPECT_TRUE(ProcessEventsUntil([&] { return m_boxes->Count() >= from + count; }));
        Frame();
        std::vector<std::string> texts;
        const auto shown = m_boxes->ShownBoxes();
        for (std::size_t i = from; i < shown.size(); ++i) texts.push_back(shown[i].text);
        return texts;
    }
    std::string Folder() { return m_view->FilesState().scratch->Parent(); }

    tessara::LogSink m_previousLog;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

} // namespace

// Each command that takes a snapshot, meeting a temporary folder that takes no
// more: a Delete of selected points on the UI thread and a host load on the pipe
// worker. The change is made, the box says it cannot be undone and why, and the
// history it would have joined is gone; the next change is undoable again.
TEST_F(UndoSnapshotFaultTest, AChangeWhoseSnapshotCannotBeWrittenSaysSoAndGoesOn)
{
    struct Row {
        const char* name;
        std::function<void()> act;       // the change, its snapshot failing
        std::vector<std::string> asked;   // the boxes before the change
    };
    std::uint64_t scan = 0;
    const std::vector<Row> rows = {
        {"Delete of selected points",
         [&] {
             SelectWestOf(scan);
             writefaults::Arm(writefaults::Action::Fail, 0, ENOSPC);
             DeleteSelectedPoints();
             writefaults::Disarm();
         },
         {"選択されている点群を削除します"}},
        {"host load",
         [&] {
             const fs::path made = m_work / "more.dat";
             ASSERT_EQ(RunBuildProgram("make-hostfile --points 400 " + made.string()), 0);
             const fs::path file = CopyToSend(made);
             writefaults::Arm(writefaults::Action::Fail, 0, ENOSPC);
             ASSERT_EQ(RunBuildProgram("fake-host send 1 " + file.string()), 0);
             writefaults::Disarm();
         },
         {}},
    };
    // A first load sets the frame and keeps no step.
    scan = Points();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A Delete keeps a step: the history the change would join.
        SelectWestOf(scan);
        DeleteSelectedPoints();
        ASSERT_TRUE(CanUndo());
        const int before = TotalPoints();

        const std::size_t from = m_boxes->Count();
        row.act();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<std::string> expected = row.asked;
        expected.push_back(std::string(kCannotUndo) + kHistoryCleared + kTemporaryFolderFull + Folder());
        EXPECT_EQ(BoxesSince(from, expected.size()), expected);
        EXPECT_NE(TotalPoints(), before) << "the command went on";
        EXPECT_FALSE(CanUndo()) << "nothing before the change is undone in its place";
        Undo();
        EXPECT_NE(TotalPoints(), before) << "元に戻す has nothing to take back";

        // The folder has room again: the next change keeps its step.
        const int kept = TotalPoints();
        SelectWestOf(scan);
        DeleteSelectedPoints();
        ASSERT_LT(TotalPoints(), kept);
        EXPECT_TRUE(CanUndo());
        ASSERT_TRUE(Undo());
        EXPECT_EQ(TotalPoints(), kept);
    }
    std::lock_guard lock(m_logMutex);
    EXPECT_EQ(std::count_if(m_log.begin(), m_log.end(),
                            [](const std::string& line) { return line.rfind("undo snapshot ", 0) == 0; }),
              2);
}
