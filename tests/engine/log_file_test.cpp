// The log file beside the save: the run before is kept, every line lands at
// once, and a runaway log stops at its limit instead of filling the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "support/scratch_files.h"

using namespace zt::platform;
namespace fs = std::filesystem;

TEST(LogFile, KeepsThePreviousRunAndStopsAtItsLimit) {
    const fs::path file = zt::test::scratchFile("logfile", "zentorra.log");
    fs::remove(file);
    fs::remove(file.parent_path() / "zentorra.prev.log");
    Log::setQuiet(true);
    ASSERT_TRUE(Log::openFile(file.string()));
    EXPECT_EQ(Log::filePath(), file.lexically_normal().string());
    Log::warning("first run");
    EXPECT_EQ(zt::test::readWhole(file), "[Warning] first run\n") << "written as it happens";

    ASSERT_TRUE(Log::openFile(file.string()));
    Log::info("second run");
    const std::string line(1000, 'x');
    for (long n = 0; n < Log::kLogFileLimit / 1000 + 100; ++n) Log::info(line);
    Log::info("after the limit");
    Log::closeFile();
    Log::setQuiet(false);
    EXPECT_EQ(Log::filePath(), "");
    EXPECT_EQ(zt::test::readWhole(file.parent_path() / "zentorra.prev.log"), "[Warning] first run\n");
    const std::string now = zt::test::readWhole(file);
    EXPECT_EQ(now.rfind("[Log] second run\n", 0), 0u);
    EXPECT_LE(long(now.size()), Log::kLogFileLimit + 200);
    EXPECT_NE(now.find("The log file is full"), std::string::npos);
    EXPECT_EQ(now.find("after the limit"), std::string::npos);
    std::error_code ec;
    fs::remove_all(file.parent_path(), ec);
}
