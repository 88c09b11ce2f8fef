// The operations' runs side by side with their nearest OpenCV peers, one
// thread each: the two of every pair are timed in turn, round after round, so
// that a change in the machine's load falls on both, and the medians of the
// rounds are compared. The point operations run by the kernel of every
// instruction set this processor has, on a 720 x 551 picture and on a heavy
// one that no cache holds, each against cv::LUT and against memcpy of the
// same picture, and are checked against cv::LUT bit for bit. Everything is
// measured twice: on every core, then pinned to cores 0 and 1.
#include "RunFixtures.h"

#include "bench/support/MachineLoad.h"
#include "bench/support/Timing.h"
#include "processing/rules/BrightnessCorrection.h"
#include "processing/rules/BrightnessQuantization.h"
#include "processing/rules/ContrastEnhancement.h"
#include "processing/rules/EdgeEmphasis.h"
#include "processing/rules/MedianFilter.h"
#include "processing/rules/RegionRun.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using processing::kernels::InstructionSet;

// The same picture as OpenCV holds it: three bytes per pixel, red first.
cv::Mat threeChannelsOf(const toolkit::Bitmap& picture)
{
    cv::Mat result(picture.height(), picture.width(), CV_8UC3);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const toolkit::TColor colour = picture.pixel(x, y);
            result.at<cv::Vec3b>(y, x) = {static_cast<uchar>(toolkit::redOf(colour)),
                                          static_cast<uchar>(toolkit::greenOf(colour)),
                                          static_cast<uchar>(toolkit::blueOf(colour))};
        }
    return result;
}

bool sameChannels(const toolkit::Bitmap& picture, const cv::Mat& mat)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const toolkit::TColor colour = picture.pixel(x, y);
            const cv::Vec3b& channels = mat.at<cv::Vec3b>(y, x);
            if (toolkit::redOf(colour) != channels[0] || toolkit::greenOf(colour) != channels[1] ||
                toolkit::blueOf(colour) != channels[2])
                return false;
        }
    return true;
}

using bench_support::median;
using bench_support::secondsOf;

struct Pair {
    std::string name;
    std::string set;  // the instruction set of our side's kernel, and how it computes
    std::function<void()> ours;
    std::string peerName;
    std::function<void()> peer;
    double target;  // the largest ratio ours / peer aimed at; 0 where none is
};

// The picture both sides work on, as each holds it, and their results.
struct Fixture {
    Fixture(int width, int height)
        : source(processing_bench::randomPicture(width, height)), sourceMat(threeChannelsOf(source)), target(source)
    {
    }
    double pixels() const { return static_cast<double>(source.width()) * source.height(); }

    const toolkit::Bitmap source;
    const cv::Mat sourceMat;
    toolkit::Bitmap target;
    cv::Mat targetMat;
};

// Returns whether every pair met its target.
bool compare(const Fixture& fixture, const std::vector<Pair>& pairs, int rounds)
{
    std::vector<std::vector<double>> ours(pairs.size()), peers(pairs.size());
    for (const Pair& pair : pairs) {  // one round to warm the caches and tables
        pair.ours();
        pair.peer();
    }
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            ours[i].push_back(secondsOf(pairs[i].ours));
            peers[i].push_back(secondsOf(pairs[i].peer));
        }
    std::printf("%-34s %-25s %9s  %-22s %9s %7s %7s\n", "run", "kernel", "ns/pixel", "peer", "ns/pixel", "ratio",
                "target");
    bool allMet = true;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const double oursPerPixel = median(ours[i]) / fixture.pixels() * 1e9;
        const double peerPerPixel = median(peers[i]) / fixture.pixels() * 1e9;
        const double ratio = oursPerPixel / peerPerPixel;
        const Pair& pair = pairs[i];
        if (pair.target == 0) {
            std::printf("%-34s %-25s %9.3f  %-22s %9.3f %7.2f %7s\n", pair.name.c_str(), pair.set.c_str(),
                        oursPerPixel, pair.peerName.c_str(), peerPerPixel, ratio, "-");
            continue;
        }
        const bool met = ratio <= pair.target;
        allMet &= met;
        std::printf("%-34s %-25s %9.3f  %-22s %9.3f %7.2f %7.2f %s\n", pair.name.c_str(), pair.set.c_str(),
                    oursPerPixel, pair.peerName.c_str(), peerPerPixel, ratio, pair.target, met ? "met" : "NOT MET");
    }
    return allMet;
}

// One processing run over the whole picture.
std::function<void()> run(processing::RowOperation rows, processing::RegionEnd end, Fixture& fixture)
{
    return [rows = std::move(rows), end, &fixture] {
        int progress = 0;
        processing::processRegion(rows, {0, fixture.source.height(), 0, fixture.source.width()}, end, fixture.source,
                                  fixture.target, [&progress](int percent) { progress = percent; });
    };
}

// An operation's rows by the kernels of one instruction set.
template <typename Operation>
processing::RowOperation rowsWith(InstructionSet set, const Operation& operation)
{
    return [set, operation](const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) {
        operation.computeRowWith(set, source, target, y, from, to);
    };
}

std::vector<InstructionSet> setsOfThisProcessor()
{
    std::vector<InstructionSet> sets;
    for (const InstructionSet set : processing::kernels::kInstructionSets)
        if (processing::kernels::runsOn(set))
            sets.push_back(set);
    return sets;
}

std::function<void()> memcpyOf(Fixture& fixture)
{
    return [&fixture] {
        const auto bytes = static_cast<std::size_t>(fixture.source.width()) * sizeof(std::uint32_t);
        for (int y = 0; y < fixture.source.height(); ++y)
            std::memcpy(fixture.target.scanLine(y), fixture.source.scanLine(y), bytes);
    };
}

// One row of 256 single-channel entries, which cv::LUT applies to each of the three channels
// alike.
cv::Mat lookUpTableOf(const processing::ChannelMapping& mapping)
{
    cv::Mat table(1, 256, CV_8U);
    for (int value = 0; value < 256; ++value)
        table.at<uchar>(value) = static_cast<uchar>(mapping.levelOf(value));
    return table;
}

struct PointOperation {
    std::string name;
    processing::ChannelMapping mapping;
};

std::vector<PointOperation> pointOperations()
{
    return {{"gamma 0.37", processing::BrightnessCorrection(37)},
            {"contrast 30..200", processing::ContrastEnhancement(30, 200)},
            // A range whose stretch needs a shift.
            {"contrast 20..220", processing::ContrastEnhancement(20, 220)},
            {"quantization 16 levels", processing::BrightnessQuantization(16)}};
}

// The levels looked up by words, as SSE2 does, whatever the set: what the
// wider sets' look-ups are measured against.
processing::RowOperation wordLookUpRows(const processing::ChannelMapping& mapping)
{
    return [levels = std::make_shared<const processing::kernels::ChannelLevels>(
                processing::kernels::channelLevelsOf(mapping.levels()))](
               const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) {
        processing::computeRowByKernel(source, target, y, from, to, 0, 1,
                                       [&](const std::uint32_t* const* rows, std::uint32_t* out, int count) {
                                           processing::kernels::sse2::lookUpChannelsRow(*levels, rows[0], out, count);
                                       });
    };
}

// Every point operation by the kernel of every set, against cv::LUT with its
// table and against memcpy of the picture (at least half its bandwidth), and
// gamma by the word look-up beside them; false when a result differs from
// cv::LUT's anywhere.
bool addPointOperations(std::vector<Pair>& pairs, Fixture& fixture)
{
    bool exact = true;
    const auto add = [&](const PointOperation& operation, const std::string& kernel, processing::RowOperation rows,
                         double targets) {
        const cv::Mat table = lookUpTableOf(operation.mapping);
        const auto ours = run(std::move(rows), processing::RegionEnd::Excluded, fixture);
        const auto peer = [&fixture, table] { cv::LUT(fixture.sourceMat, table, fixture.targetMat); };
        ours();
        peer();
        exact &= sameChannels(fixture.target, fixture.targetMat);
        pairs.push_back({operation.name, kernel, ours, "cv::LUT", peer, targets});
        pairs.push_back({operation.name, kernel, ours, "memcpy", memcpyOf(fixture), 2 * targets});
    };
    const std::vector<PointOperation> operations = pointOperations();
    for (const PointOperation& operation : operations)
        for (const InstructionSet set : setsOfThisProcessor())
            add(operation,
                std::string(processing::kernels::nameOf(set)) + " " + operation.mapping.methodWith(set),
                rowsWith(set, operation.mapping), 1.0);
    add(operations.front(), "word look-up, any set", wordLookUpRows(operations.front().mapping), 0);
    return exact;
}

// The windowed operations by the kernels of every set; the targets hold for
// the widest, the one the program takes.
void addWindowedOperations(std::vector<Pair>& pairs, Fixture& fixture)
{
    const float k = 0.77f;
    const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -k, 0, -k, 4 * k + 1, -k, 0, -k, 0);
    const auto filter2D = [&fixture, kernel] { cv::filter2D(fixture.sourceMat, fixture.targetMat, CV_8U, kernel); };
    const auto medianBlur = [&fixture](int side) {
        return [&fixture, side] { cv::medianBlur(fixture.sourceMat, fixture.targetMat, side); };
    };
    const InstructionSet widest = processing::kernels::fastestInstructionSet();
    for (const InstructionSet set : setsOfThisProcessor()) {
        const char* setName = processing::kernels::nameOf(set);
        const auto target = [&](double ratio) { return set == widest ? ratio : 0; };
        pairs.push_back({"edge emphasis 0.77", setName,
                         run(rowsWith(set, processing::EdgeEmphasis(77)), processing::RegionEnd::Included, fixture),
                         "cv::filter2D 5-point", filter2D, target(1.0)});
        const auto median = [&](int windowSize) {
            return run(rowsWith(set, processing::MedianFilter(windowSize)), processing::RegionEnd::Excluded, fixture);
        };
        pairs.push_back({"cross median N = 3 (5 samples)", setName, median(3), "cv::medianBlur 3", medianBlur(3),
                         target(1.0)});
        pairs.push_back({"cross median N = 5 (9 samples)", setName, median(5), "cv::medianBlur 5", medianBlur(5),
                         target(0.5)});
        pairs.push_back({"cross median N = 9 (17 samples)", setName, median(9), "cv::medianBlur 5", medianBlur(5),
                         target(1.0)});
    }
    pairs.push_back({"plain copy of the region", "-",
                     run(processing::rowsOf(processing_bench::PlainCopy{}), processing::RegionEnd::Excluded, fixture),
                     "memcpy", memcpyOf(fixture), 2.0});
}

// Returns whether every target was met and every result was exact.
bool compareEverything(const char* cores)
{
    bool passed = true;
    {
        std::printf("\n720 x 551, %s; %s\n", cores, bench_support::machineLoad().c_str());
        Fixture fixture(720, 551);
        std::vector<Pair> pairs;
        const bool exact = addPointOperations(pairs, fixture);
        addWindowedOperations(pairs, fixture);
        passed &= compare(fixture, pairs, 41) && exact;
        std::printf("point operations equal cv::LUT bit for bit: %s\n", exact ? "yes" : "NO");
    }
    {
        std::printf("\n4000 x 3000, %s; %s\n", cores, bench_support::machineLoad().c_str());
        Fixture fixture(4000, 3000);
        std::vector<Pair> pairs;
        const bool exact = addPointOperations(pairs, fixture);
        passed &= compare(fixture, pairs, 11) && exact;
        std::printf("point operations equal cv::LUT bit for bit: %s\n", exact ? "yes" : "NO");
    }
    std::printf("load after: %s\n", bench_support::machineLoad().c_str());
    return passed;
}

}  // namespace

int main()
{
    cv::setNumThreads(1);
    std::printf("kernels: %s (widest this processor runs, taken by the program); OpenCV %s, one thread\n",
                processing::kernels::nameOf(processing::kernels::fastestInstructionSet()), CV_VERSION);
    bool passed = compareEverything("every core");
    if (bench_support::pinToTwoCores())
        passed &= compareEverything("pinned to cores 0 and 1");
    else
        std::printf("could not pin to cores 0 and 1\n");
    std::printf("\nall targets met: %s\n", passed ? "yes" : "NO");
    return passed ? 0 : 1;
}
