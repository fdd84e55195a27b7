/*
 * Tests for three pieces of the viewer's app layer. ProgressAbortState's Poll reads -1 while the
 * abort box is open, and -2 once a yes answers it while the asking progress still shows; otherwise
 * it reads 0, and a yes given after that progress ended, or with none shown, spares later work.
 * CloseRules::Decide turns three flags into one decision, with saving ranked above other work.
 * CommandRouter, while a LongWorkGuard lives on this thread, runs only the ids it was told to
 * allow and queues the rest. RunQueued then runs the queue in the order pressed. The work-ended
 * hook fires only when the outermost guard ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageBoxService.h"
#include "viewer/app/CloseRules.h"
#include "viewer/app/CommandRouter.h"
#include "viewer/render/LongWorkGuard.h"
#include "viewer/app/ProgressAbortState.h"

namespace {

using tessara::IDNO;
using tessara::IDYES;

TEST(ProgressAbortStateTest, PollsMinusOneWhileAskedMinusTwoAfterYes)
{
    ProgressAbortState state;
    state.OnProgressShown();
    int whileAsked = 99;
    // The callback runs inside AskAbort, so a Poll made here sees the box still open; 99 only
    // shows that Poll overwrote it.
    state.AskAbort([&] {
        whileAsked = state.Poll();
        return IDYES;
    });
    EXPECT_EQ(whileAsked, -1);
    EXPECT_EQ(state.Poll(), -2);
    // Ending the progress drops the request, so the same state polls 0 afterwards.
    state.OnProgressEnded();
    EXPECT_EQ(state.Poll(), 0);
}

TEST(ProgressAbortStateTest, NoLetsTheWorkGoOn)
{
    ProgressAbortState state;
    state.OnProgressShown();
    state.AskAbort([] { return IDNO; });
    EXPECT_EQ(state.Poll(), 0);
}

TEST(ProgressAbortStateTest, YesAfterTheWorkEndedSparesTheNextWork)
{
    ProgressAbortState state;
    state.OnProgressShown();
    // Before it answers, the callback ends the asking progress and starts another. The yes
    // therefore belongs to work that is gone, and the new work must not read -2.
    state.AskAbort([&] {
        // While the box is open the asking work ends and the next one starts.
        state.OnProgressEnded();
        state.OnProgressShown();
        return IDYES;
    });
    EXPECT_EQ(state.Poll(), 0);
}

TEST(ProgressAbortStateTest, YesWithNoWorkRunningRequestsNothing)
{
    ProgressAbortState state;
    // No progress is shown when the box answers yes, so there is no work to mark.
    state.AskAbort([] { return IDYES; });
    EXPECT_EQ(state.Poll(), 0);
    // A progress shown after that yes still polls 0: the answer was not held for it.
    state.OnProgressShown();
    EXPECT_EQ(state.Poll(), 0);
}

TEST(ProgressAbortStateTest, ANewDisplayClearsAStaleRequest)
{
    ProgressAbortState state;
    state.OnProgressShown();
    state.AskAbort([] { return IDYES; });
    ASSERT_EQ(state.Poll(), -2);
    // A second OnProgressShown with no end in between clears the -2 left by the yes given to the
    // first.
    state.OnProgressShown();
    EXPECT_EQ(state.Poll(), 0);
}

// One row of the table: the instance's name, the three arguments Decide takes, and the decision it
// must return.
struct CloseCase {
    const char* name;
    bool hasView;
    bool saving;
    bool otherWork;
    CloseRules::Decision expected;
};

class CloseRulesTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRulesTest, Decides)
{
    EXPECT_EQ(CloseRules::Decide(GetParam().hasView, GetParam().saving, GetParam().otherWork), GetParam().expected);
}

// The last lambda names each instance after its row. The saving_wins_over_load row sets both
// saving and other work and expects RefuseSaving, so saving is checked before other work.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseRulesTest,
    ::testing::Values(CloseCase{"no_view_closes", false, false, false, CloseRules::Decision::CloseNow},
                      CloseCase{"idle_asks", true, false, false, CloseRules::Decision::Ask},
                      CloseCase{"saving_refused", true, true, false, CloseRules::Decision::RefuseSaving},
                      CloseCase{"saving_wins_over_load", true, true, true, CloseRules::Decision::RefuseSaving},
                      CloseCase{"load_refused", true, false, true, CloseRules::Decision::RefuseBusy}),
    [](const auto& info) { return std::string(info.param.name); });

// Commands pressed while long work of this thread runs: abort at once, the others
// after the work in the order pressed; one disabled by its turn is answered as not run.
TEST(CommandQueueTest, CommandsPressedDuringLongWorkRunAfterItInOrder)
{
    // Each of the four ids gets a handler that records it into ran. Only kAbort is allowed through
    // during long work.
    constexpr unsigned kAbort = 32913, kFirst = 1, kSecond = 2, kGone = 3;
    CommandMap map;
    std::vector<unsigned> ran;
    bool goneEnabled = true;
    for (unsigned id : {kAbort, kFirst, kSecond, kGone}) map.On(id, [&ran, id] { ran.push_back(id); });
    // kGone's enabled flag is read when its UI is queried, so turning goneEnabled off inside the
    // guard decides whether kGone can run later.
    map.OnUpdate(kGone, [&](CommandUi& ui) { ui.enabled = goneEnabled; });
    CommandRouter router;
    router.SetChain({&map});
    router.AllowDuringLongWork(kAbort);
    {
        // While this guard lives, Route returns false and queues each handled command except
        // kAbort. They are pressed in the order kSecond, kGone, kFirst.
        LongWorkGuard working(LongWorkGuard::Kind::Other);
        EXPECT_FALSE(router.Route(kSecond));
        EXPECT_FALSE(router.Route(kGone));
        EXPECT_FALSE(router.Route(kFirst));
        EXPECT_FALSE(router.Route(99)) << "a command nobody handles is not kept";
        EXPECT_TRUE(router.Route(kAbort));
        EXPECT_EQ(ran, std::vector<unsigned>{kAbort});
        EXPECT_TRUE(router.RunQueued().empty()) << "nothing runs while the work runs";
        EXPECT_EQ(router.Queued(), 3u);
        // kGone is disabled before the guard ends, so draining the queue must skip it.
        goneEnabled = false;
    }
    // RunQueued returns the ids it could not run. kSecond and kFirst run in the order they were
    // pressed, after the kAbort that ran at once.
    EXPECT_EQ(router.RunQueued(), std::vector<unsigned>{kGone});
    EXPECT_EQ(ran, (std::vector<unsigned>{kAbort, kSecond, kFirst}));
    EXPECT_EQ(router.Queued(), 0u);
}

// A wait for the host holds the commands pressed meanwhile, as long work does, and
// the thread's work-ended hook runs once its last such guard ends.
TEST(CommandQueueTest, AWaitForTheHostHoldsCommandsAndTheLastGuardTellsItsEnd)
{
    int ends = 0;
    // The hook counts work ends. It is set back to nullptr at the end, so it does not outlive the
    // local count it captures.
    LongWorkGuard::SetWorkEndedHook([&] { ++ends; });
    {
        // A Waiting guard queues commands just as Other work does, but OtherWorkInProgress stays
        // false, so CloseRules would not refuse a close for it.
        LongWorkGuard waiting(LongWorkGuard::Kind::Waiting);
        EXPECT_TRUE(LongWorkGuard::CommandsWaitOnThisThread());
        EXPECT_FALSE(LongWorkGuard::OtherWorkInProgress()) << "closing is not held up by a wait";
        {
            // This inner guard ends while the Waiting guard still lives, so the hook must not fire
            // yet.
            LongWorkGuard working(LongWorkGuard::Kind::Other);
        }
        EXPECT_EQ(ends, 0);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(LongWorkGuard::CommandsWaitOnThisThread());
    LongWorkGuard::SetWorkEndedHook(nullptr);
}

}  // namespace
