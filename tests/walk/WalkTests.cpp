// Random walks of the workbench. Each test walks its own seed; a failure
// names the seed and the event, and WALK_SEED=<seed> replays that walk (run
// the one test with --gtest_filter). WALK_EVENTS changes the walk's length.

#include "Walker.h"

#include "app/MonitorP1.h"
#include "app/Windows.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// 20 walks of 5000 events: 100,000 events in every build.
constexpr int kEventsPerWalk = 5000;
constexpr std::uint32_t kFirstSeed = 1;
constexpr std::uint32_t kWalks = 20;

std::unique_ptr<walk::WalkFiles> files;

// The walk's files are made once for the whole program, while the
// application object exists.
class WalkFilesEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        files = std::make_unique<walk::WalkFiles>();
        std::cout << "pictures offered:\n";
        for (const walk::FileChoice& choice : files->pictures())
            std::cout << "  " << (choice.path.isEmpty() ? "(cancel)" : choice.path.toStdString())
                      << (choice.fails ? ": fails to open\n" : "\n");
    }
    void TearDown() override { files.reset(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new WalkFilesEnvironment);

int fromEnvironment(const char* name, int otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : otherwise;
}

class Walk : public testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files);
        if (!files->readOnlyFolderMissing().isEmpty())
            std::cout << "no read-only folder among the save targets: " << files->readOnlyFolderMissing().toStdString()
                      << '\n';
        createWindows();
        Monitor2->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Monitor2));
    }
    void TearDown() override { destroyWindows(); }
};

TEST_P(Walk, KeepsEveryInvariant)
{
    const auto seed = static_cast<std::uint32_t>(fromEnvironment("WALK_SEED", static_cast<int>(GetParam())));
    walk::Walker walker(*files, seed);
    walker.walk(fromEnvironment("WALK_EVENTS", kEventsPerWalk));
    if (!walker.failed())
        walker.checkAllPlanes();
    EXPECT_FALSE(walker.failed()) << walker.failure();
    std::cout << "events of seed " << seed << ":\n" << walker.summary();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Walk, testing::Range(kFirstSeed, kFirstSeed + kWalks));

}  // namespace
