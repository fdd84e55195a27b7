#include "viewer/files/UndoList.h"

#include "HostFileFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

void Touch(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

}  // namespace

TEST(UndoListTest, SlotNamesFollowTheStoredPattern)
{
    UndoList list(1, "/tmp/x/");
    EXPECT_EQ(list.SlotName(7), "/tmp/x/~DAveru_undo_1_007.tmp");
}

// Twenty steps held: the 21st snapshot goes to the spare slot, and only once its
// step is kept does the oldest go with its file; a step dropped instead leaves the
// twenty as they were, files and order.
TEST(UndoListTest, TwentyFirstStepCostsTheOldestOnlyOnceKept)
{
    HostFileFolder dir;
    UndoList list(0, dir.Path(""));
    for (int i = 0; i < 20; ++i) {
        const auto name = list.ReserveSlot();
        ASSERT_TRUE(name.has_value());
        Touch(*name, std::to_string(i));
        list.Keep(*name);
    }
    const auto spare = list.ReserveSlot();
    ASSERT_TRUE(spare.has_value());
    EXPECT_EQ(*spare, list.SlotName(20));
    EXPECT_TRUE(std::ifstream(list.SlotName(0)).good()) << "the oldest snapshot went before the step was kept";
    Touch(*spare, "dropped");
    list.Forget(*spare);
    std::filesystem::remove(*spare);
    EXPECT_EQ(list.Size(), 20u);

    const auto kept = list.ReserveSlot();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, list.SlotName(20));
    Touch(*kept, "20");
    list.Keep(*kept);
    EXPECT_EQ(list.Size(), 20u);
    EXPECT_FALSE(std::ifstream(list.SlotName(0)).good()) << "the oldest snapshot stayed";
    EXPECT_EQ(list.TakeNewest()->file, list.SlotName(20));
    EXPECT_EQ(list.TakeNewest()->file, list.SlotName(19));

    // The freed slot is the next one handed out.
    EXPECT_EQ(*list.ReserveSlot(), list.SlotName(0));
}

TEST(UndoListTest, AFailedSaveFreesItsSlot)
{
    HostFileFolder dir;
    UndoList list(0, dir.Path(""));
    const auto failed = list.ReserveSlot();
    list.Forget(*failed);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(*list.ReserveSlot(), *failed);
}

TEST(UndoListTest, ReservedButUnwrittenSlotsAreNotHandedOutTwice)
{
    HostFileFolder dir;
    UndoList list(0, dir.Path(""));
    std::set<std::string> names;
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                auto name = list.ReserveSlot();
                std::lock_guard lock(mutex);
                if (name) names.insert(*name);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(names.size(), 20u);
}

TEST(UndoListTest, BlockedSlotsWithAShortListWriteNoSnapshot)
{
    HostFileFolder dir;
    UndoList list(0, dir.Path(""));
    for (int slot = 0; slot < UndoList::kSlotFiles; ++slot) Touch(list.SlotName(slot), "left");
    EXPECT_FALSE(list.ReserveSlot().has_value());
    list.Clear();
    EXPECT_FALSE(std::ifstream(list.SlotName(3)).good());
    EXPECT_TRUE(list.ReserveSlot().has_value());
}

// Without a folder of its own a list keeps nothing and touches nothing: no snapshot
// goes to, and no file is deleted from, the current folder.
TEST(UndoListTest, WithoutAFolderNoSnapshotIsKeptAndNoFileTouched)
{
    HostFileFolder dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path(""));
    Touch("~DAveru_undo_0_000.tmp", "a user's file");
    UndoList list(0, "");
    EXPECT_FALSE(list.Usable());
    EXPECT_FALSE(list.ReserveSlot().has_value());
    list.Clear();
    EXPECT_TRUE(std::ifstream("~DAveru_undo_0_000.tmp").good());
    EXPECT_TRUE(list.Empty());
    std::filesystem::current_path(previous);
}
