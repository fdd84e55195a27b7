/*
 * Tests the message box indirection. The fixture installs a ScriptedMessageBoxes service before
 * each test and puts the previous service back afterwards, so each MessageBox call is answered
 * from a queue and recorded instead of being shown. Each record keeps the text, caption, flags and
 * answer given. A while-open hook runs inside the call before the answer is returned. The last
 * test uses the Qt service directly, without an application.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace tessara {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    // SetMessageBoxService returns the service it replaced; keeping it lets TearDown restore it,
    // so later tests are not left with this script.
    void SetUp() override { m_previous = SetMessageBoxService(m_boxes); }
    void TearDown() override { SetMessageBoxService(m_previous); }

    std::shared_ptr<ScriptedMessageBoxes> m_boxes = std::make_shared<ScriptedMessageBoxes>();
    std::shared_ptr<MessageBoxService> m_previous;
};

TEST_F(MessageBoxTest, AnswersFromTheScriptAndRecordsWhatWasShown)
{
    m_boxes->QueueAnswer(IDNO);
    EXPECT_EQ(MessageBox("全データを削除しますか？", kDefaultMessageCaption, MB_YESNO | MB_ICONQUESTION), IDNO);
    // No caption or flags are given here, and nothing is queued, so the record is expected to
    // carry the default caption and MB_OK, and the answer IDOK.
    EXPECT_EQ(MessageBox("処理が正常に行われました。"), IDOK);

    const auto shown = m_boxes->ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "全データを削除しますか？");
    EXPECT_EQ(shown[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[0].answer, IDNO);
    EXPECT_EQ(shown[1].caption, "ORVANE SurfLook(Free)");
    EXPECT_EQ(shown[1].flags, MB_OK);
}

TEST_F(MessageBoxTest, UnscriptedQuestionsTakeTheHarmlessAnswer)
{
    // Nothing is queued, so each button set gets its non-affirmative choice: IDNO for yes/no,
    // IDCANCEL for ok/cancel, IDOK where OK is the only button.
    EXPECT_EQ(MessageBox("q", "c", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox("q", "c", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox("i", "c", MB_OK | MB_ICONWARNING), IDOK);
}

// The hook runs while the box is "open": a box it shows itself is recorded after the
// one it stands in, and the question still gets its queued answer.
TEST_F(MessageBoxTest, TheWhileOpenHookRunsBeforeTheAnswerIsReturned)
{
    std::vector<std::string> seen;
    m_boxes->SetWhileOpen([&](const ScriptedMessageBoxes::Shown& box) {
        seen.push_back(box.text);
        // The hook also runs for "inner" itself; testing for "q" keeps it from opening boxes
        // without end.
        if (box.text == "q") MessageBox("inner");
    });
    m_boxes->QueueAnswer(IDYES);
    EXPECT_EQ(MessageBox("q", "c", MB_YESNO), IDYES);
    EXPECT_EQ(seen, (std::vector<std::string>{"q", "inner"}));
    ASSERT_EQ(m_boxes->Count(), 2u);
    // Once the hook is cleared, "after" is still shown but no longer reaches seen.
    m_boxes->SetWhileOpen(nullptr);
    MessageBox("after");
    EXPECT_EQ(seen.size(), 2u);
}

TEST(MessageBoxServiceTest, WithoutAnApplicationTheQtServiceDoesNotBlock)
{
    QtMessageBoxService service;
    // Expects an immediate IDNO rather than a wait for a click.
    EXPECT_EQ(service.Show("text", "caption", MB_YESNO, nullptr), IDNO);
}

} // namespace
} // namespace tessara
