// The operations' runs side by side with their nearest OpenCV peers on one
// 720 x 551 picture, one thread: the two of every pair are timed in turn,
// round after round, so that a change in the machine's load falls on both,
// and the medians of the rounds are compared. The point operations are also
// checked against cv::LUT bit for bit.
#include "RunFixtures.h"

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
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 551;
constexpr int kRounds = 41;
// A double, so that the divisions in compare stay in floating point; 720 x 551 gives 396720
// pixels.
constexpr double kPixels = static_cast<double>(kWidth) * kHeight;

// The same picture as OpenCV holds it: three bytes per pixel, red first.
cv::Mat threeChannelsOf(const toolkit::Bitmap& picture)
{
    // Red goes into channel 0 here and is read back from channel 0 in sameChannels; the two orders
    // must change together.
    cv::Mat result(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const toolkit::TColor colour = picture.pixel(x, y);
            result.at<cv::Vec3b>(y, x) = {static_cast<uchar>(toolkit::redOf(colour)),
                                          static_cast<uchar>(toolkit::greenOf(colour)),
                                          static_cast<uchar>(toolkit::blueOf(colour))};
        }
    return result;
}

// Exact equality of red, green and blue, stopping at the first difference. The mat must be kHeight
// x kWidth of type CV_8UC3, since the loops take their bounds from the constants and not from
// either picture.
bool sameChannels(const toolkit::Bitmap& picture, const cv::Mat& mat)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const toolkit::TColor colour = picture.pixel(x, y);
            const cv::Vec3b& channels = mat.at<cv::Vec3b>(y, x);
            if (toolkit::redOf(colour) != channels[0] || toolkit::greenOf(colour) != channels[1] ||
                toolkit::blueOf(colour) != channels[2])
                return false;
        }
    return true;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy because nth_element reorders it. The values must not be empty; with 41 rounds the
// result is element 20, with 20 values on either side.
double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Two pieces of work to be timed against each other. The closures made in this file refer to
// pictures that live in main, so a pair must not outlive them.
struct Pair {
    std::string name;
    std::function<void()> ours;
    std::string peerName;
    std::function<void()> peer;
    double target;  // the largest ratio ours / peer aimed at
};

void compare(const std::vector<Pair>& pairs)
{
    std::vector<std::vector<double>> ours(pairs.size()), peers(pairs.size());
    // Results of this round are not timed.
    for (const Pair& pair : pairs) {  // one round to warm the caches and tables
        pair.ours();
        pair.peer();
    }
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            ours[i].push_back(secondsOf(pairs[i].ours));
            peers[i].push_back(secondsOf(pairs[i].peer));
        }
    std::printf("%-34s %10s  %-24s %10s %8s %8s\n", "run", "ns/pixel", "peer", "ns/pixel", "ratio", "target");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Seconds per run become nanoseconds per pixel: a median of 0.00039672 s over 396720
        // pixels is 1 ns.
        const double oursPerPixel = median(ours[i]) / kPixels * 1e9;
        const double peerPerPixel = median(peers[i]) / kPixels * 1e9;
        const double ratio = oursPerPixel / peerPerPixel;
        std::printf("%-34s %10.3f  %-24s %10.3f %8.2f %8.2f %s\n", pairs[i].name.c_str(), oursPerPixel,
                    pairs[i].peerName.c_str(), peerPerPixel, ratio, pairs[i].target,
                    ratio <= pairs[i].target ? "met" : "NOT MET");
    }
}

// One processing run over the whole region the dialogs first offer.
std::function<void()> run(processing::RowOperation rows, processing::RegionEnd end, const toolkit::Bitmap& source,
                          toolkit::Bitmap& target)
{
    // The row operation is moved into the closure, while both pictures are held by reference:
    // every call reads the same source and overwrites the same target.
    return [rows = std::move(rows), end, &source, &target] {
        int progress = 0;
        processing::processRegion(rows, {0, kHeight, 0, kWidth}, end, source, target,
                                  [&progress](int percent) { progress = percent; });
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

// A point operation's run against cv::LUT with its table; false when the
// two results differ anywhere.
bool addPointOperation(std::vector<Pair>& pairs, const std::string& name, const processing::ChannelMapping& mapping,
                       const toolkit::Bitmap& source, const cv::Mat& sourceMat, toolkit::Bitmap& target,
                       cv::Mat& targetMat)
{
    const cv::Mat table = lookUpTableOf(mapping);
    const auto ours = run(processing::rowsOf(mapping), processing::RegionEnd::Excluded, source, target);
    // The table is captured by value: the copied cv::Mat header shares the counted data, which
    // therefore survives the return of this function.
    const auto peer = [&sourceMat, table, &targetMat] { cv::LUT(sourceMat, table, targetMat); };
    // Both run now because all pairs share target and targetMat; the comparison below must happen
    // before another operation overwrites them.
    ours();
    peer();
    // The pair is added even when the results differ, so its times are still printed.
    pairs.push_back({name, ours, "cv::LUT", peer, 1.0});
    return sameChannels(target, targetMat);
}

}  // namespace

int main()
{
    // Keeps OpenCV from spreading a peer's work over several cores, which would distort the
    // ratios.
    cv::setNumThreads(1);
    const toolkit::Bitmap source = processing_bench::randomPicture(kWidth, kHeight);
    const cv::Mat sourceMat = threeChannelsOf(source);
    toolkit::Bitmap target = source;
    // Left empty: the first cv::LUT call allocates it, and later peers reuse the memory because
    // size and type stay the same. No timed round pays for the allocation.
    cv::Mat targetMat;

    std::vector<Pair> pairs;
    bool pointOperationsExact = true;
    // The &= evaluates its right side even after a mismatch, so every point operation still joins
    // the pairs; a short-circuiting && would drop the later ones.
    pointOperationsExact &= addPointOperation(pairs, "gamma 0.37", processing::BrightnessCorrection(37), source,
                                              sourceMat, target, targetMat);
    pointOperationsExact &= addPointOperation(pairs, "contrast 30..200", processing::ContrastEnhancement(30, 200),
                                              source, sourceMat, target, targetMat);
    pointOperationsExact &= addPointOperation(pairs, "quantization 16 levels", processing::BrightnessQuantization(16),
                                              source, sourceMat, target, targetMat);

    const float k = 0.77f;
    // The centre weighs 4 * 0.77 + 1 = 4.08 and the four direct neighbours -0.77 each. The sum is
    // 1, so an even area keeps its brightness.
    const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -k, 0, -k, 4 * k + 1, -k, 0, -k, 0);
    pairs.push_back(
        {"edge emphasis 0.77",
         run(processing::rowsOf(processing::EdgeEmphasis(77)), processing::RegionEnd::Included, source, target),
         "cv::filter2D 5-point", [&] { cv::filter2D(sourceMat, targetMat, CV_8U, kernel); }, 1.5});
    // Within main this name hides the median function above; it builds a run and computes no
    // statistic.
    const auto median = [&](int windowSize) {
        return run(processing::rowsOf(processing::MedianFilter(windowSize)), processing::RegionEnd::Excluded, source,
                   target);
    };
    // The side is captured by value because the parameter is gone once the outer lambda returns;
    // the mats belong to main and can be held by reference.
    const auto medianBlur = [&](int side) { return [&, side] { cv::medianBlur(sourceMat, targetMat, side); }; };
    // A cross of window N covers 2N - 1 samples, whereas cv::medianBlur takes the full square: 5
    // against 9 here, then 9 against 25 and 17 against 25. The pairs compare speed only, as their
    // results differ by design.
    pairs.push_back({"cross median N = 3 (5 samples)", median(3), "cv::medianBlur 3", medianBlur(3), 1.0});
    pairs.push_back({"cross median N = 5 (9 samples)", median(5), "cv::medianBlur 5", medianBlur(5), 0.5});
    pairs.push_back({"cross median N = 9 (17 samples)", median(9), "cv::medianBlur 5", medianBlur(5), 1.0});

    std::vector<std::uint32_t> copyOfSource(static_cast<std::size_t>(kWidth) * kHeight);
    const auto plainCopy =
        run(processing::rowsOf(processing_bench::PlainCopy{}), processing::RegionEnd::Excluded, source, target);
    const auto memcpyOfThePicture = [&] {
        // One memcpy for the whole picture relies on the scan lines lying one after another from
        // scanLine(0) on, 720 * 4 = 2880 bytes each with no gaps.
        std::memcpy(copyOfSource.data(), source.scanLine(0), copyOfSource.size() * sizeof(std::uint32_t));
    };
    // The copy goes through processRegion like the other runs, so the ratio shows what the region
    // machinery costs over a bare copy.
    pairs.push_back({"plain copy of the region", plainCopy, "memcpy", memcpyOfThePicture, 2.0});

    compare(pairs);
    std::printf("point operations equal cv::LUT bit for bit: %s\n", pointOperationsExact ? "yes" : "NO");
    // Only a mismatch with cv::LUT fails the program; a missed time target is printed but leaves
    // the exit code at 0.
    return pointOperationsExact ? 0 : 1;
}
