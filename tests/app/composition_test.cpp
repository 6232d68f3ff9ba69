// The composition root: the installer leaves no service slot empty, and an
// empty slot is never silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/services.h"
#include "platform/core/log.h"
#include "scenes/install_game.h"

namespace {

using namespace zt;

TEST(Composition, TheInstalledGameLeavesNoSlotEmpty) {
    installGame();
    // An empty registry would have nothing unfilled either, so this check keeps the ones below
    // from passing without proving anything.
    EXPECT_FALSE(Services::all().empty());
    std::vector<std::string> empty = Services::unfilled();
    EXPECT_TRUE(empty.empty()) << "unfilled: " << ::testing::PrintToString(empty);
    EXPECT_EQ(Services::reportUnfilled(), 0);
}

TEST(Composition, CallingAnEmptySlotLogsItsNameOnceAndGivesTheDefault) {
    std::vector<std::string> errors;
    // The hook keeps errors only, so other log entries cannot upset the count at the end.
    int hook = platform::Log::addHook([&](const platform::LogEntry& e) {
        if (e.type == platform::LogType::Error) errors.push_back(e.message);
    });
    platform::Log::setQuiet(true);
    {
        // The inner block ends the slot's life before the last loop looks for its name in the
        // registry.
        Service<int(int)> slot{"test.doubler"};
        EXPECT_EQ(Services::unfilled().back(), "test.doubler");
        // Both calls on the empty slot return int's zero, yet together they may log one error;
        // after the fill, 4 gives 8.
        EXPECT_EQ(slot(4), 0);
        EXPECT_EQ(slot(5), 0);
        slot.fill([](int v) { return v * 2; });
        EXPECT_EQ(slot(4), 8);
    }
    platform::Log::setQuiet(false);
    platform::Log::removeHook(hook);
    ASSERT_EQ(errors.size(), 1u) << "once, however often it is called";
    EXPECT_NE(errors[0].find("test.doubler"), std::string::npos);
    for (const auto& n : Services::unfilled()) EXPECT_NE(n, "test.doubler") << "a slot leaves the registry with its owner";
}

}  // namespace
