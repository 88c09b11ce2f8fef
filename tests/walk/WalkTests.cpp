// Random walks of the workbench. Each case of Seeds/Walk walks its own seed;
// RandomWalk walks one seed drawn afresh at every run from the share of the
// seeds that WALK_SHARE=k/n names (every n-th seed from the k-th on; all of
// them without it), and prints it. A failure names the seed and the event,
// and WALK_SEED=<seed> replays that walk (run one case with --gtest_filter).
// WALK_EVENTS changes the walk's length.

#include "Walker.h"

#include "app/MonitorP1.h"
#include "app/Windows.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

namespace {

// 20 seeds of walks of 5000 events.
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

// The seeds of the share that WALK_SHARE=k/n names; every seed without it.
std::vector<std::uint32_t> seedsOfTheShare()
{
    const char* share = std::getenv("WALK_SHARE");
    int part = 1;
    int parts = 1;
    if (share && std::sscanf(share, "%d/%d", &part, &parts) != 2)
        ADD_FAILURE() << "WALK_SHARE=" << share << " is not of the form k/n";
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kWalks; ++seed)
        if (parts < 1 || static_cast<int>(seed - kFirstSeed) % parts == part - 1)
            seeds.push_back(seed);
    return seeds;
}

class Walking : public testing::Test {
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

    static void walkSeed(std::uint32_t given)
    {
        const auto seed = static_cast<std::uint32_t>(fromEnvironment("WALK_SEED", static_cast<int>(given)));
        std::cout << "walking seed " << seed << " (replay: WALK_SEED=" << seed
                  << " walk_tests --gtest_filter=RandomWalk.*)" << std::endl;
        walk::Walker walker(*files, seed);
        walker.walk(fromEnvironment("WALK_EVENTS", kEventsPerWalk));
        if (!walker.failed())
            walker.checkAllPlanes();
        EXPECT_FALSE(walker.failed()) << walker.failure();
        std::cout << "events of seed " << seed << ":\n" << walker.summary();
    }
};

class Walk : public Walking, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(Walk, KeepsEveryInvariant) { walkSeed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, Walk, testing::Range(kFirstSeed, kFirstSeed + kWalks));

using RandomWalk = Walking;

TEST_F(RandomWalk, KeepsEveryInvariant)
{
    const std::vector<std::uint32_t> seeds = seedsOfTheShare();
    ASSERT_FALSE(seeds.empty()) << "no seed in the share WALK_SHARE=" << std::getenv("WALK_SHARE");
    std::random_device entropy;
    const std::uint32_t seed = seeds[std::uniform_int_distribution<std::size_t>(0, seeds.size() - 1)(entropy)];
    std::cout << "seed " << seed << " drawn from the seeds";
    for (const std::uint32_t each : seeds)
        std::cout << ' ' << each;
    std::cout << std::endl;
    walkSeed(seed);
}

}  // namespace
