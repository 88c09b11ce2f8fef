// The oscilloscope's measurements side by side with OpenCV's on the very same
// memory (a 720 x 576 camera-like picture wrapped as an 8-bit four-channel
// matrix, red first), one thread: the two of every pair are timed in turn,
// round after round, so that a change in the machine's load falls on both,
// and the medians of the rounds are compared. The results are checked
// against OpenCV's too: the statistics and PSNR to 1e-9, the histograms
// count for count.
#include "CameraPicture.h"

#include "oscilloscope/rules/Measurements.h"

#include "processing/rules/RowKernels.h"

#include "bench/support/MachineLoad.h"
#include "bench/support/Timing.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using oscilloscope_bench::CameraPicture;

// An odd number of rounds has a single middle time, so one disturbed round cannot set the median.
constexpr int kRounds = 41;
// Every measurement below covers the whole picture once, 414720 pixels, so this one divisor serves
// every pair. A pair that worked on a smaller region would need its own.
constexpr double kPixels = static_cast<double>(CameraPicture::kWidth) * CameraPicture::kHeight;

using bench_support::median;
using bench_support::secondsOf;

// Both functions run once to warm up and then once a round, so each must be repeatable and leave
// its inputs as they were.
struct Pair {
    std::string name;
    std::function<void()> ours;
    std::string peerName;
    std::function<void()> peer;
};

// Times every pair and prints a row for each. Returns true only if our median is no longer than
// the peer's in every pair.
bool compare(const std::vector<Pair>& pairs)
{
    std::vector<std::vector<double>> ours(pairs.size()), peers(pairs.size());
    for (const Pair& pair : pairs) {  // one round to warm the caches
        pair.ours();
        pair.peer();
    }
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // The time is taken before push_back runs, so growth of the vector stays out of the
            // measurement.
            ours[i].push_back(secondsOf(pairs[i].ours));
            peers[i].push_back(secondsOf(pairs[i].peer));
        }
    bool allMet = true;
    std::printf("%-30s %10s  %-46s %10s %7s\n", "measurement", "ns/pixel", "OpenCV", "ns/pixel", "ratio");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Seconds per picture become nanoseconds per pixel: a median of 0.41472 ms over 414720
        // pixels gives 1.000.
        const double oursPerPixel = median(ours[i]) / kPixels * 1e9;
        const double peerPerPixel = median(peers[i]) / kPixels * 1e9;
        const double ratio = oursPerPixel / peerPerPixel;
        // The unrounded ratio decides: 1.004 is printed as 1.00 and still counts as not met, while
        // exactly 1.0 is met.
        allMet &= ratio <= 1.0;
        std::printf("%-30s %10.3f  %-46s %10.3f %7.2f %s\n", pairs[i].name.c_str(), oursPerPixel,
                    pairs[i].peerName.c_str(), peerPerPixel, ratio, ratio <= 1.0 ? "met" : "NOT MET");
    }
    return allMet;
}

const char* ourInstructionSet()
{
    // The measurements have no loops wider than AVX2: an AVX-512 processor runs those.
    return processing::kernels::fastestInstructionSet() == processing::kernels::InstructionSet::Sse2 ? "SSE2" : "AVX2";
}

// The tolerance is absolute while b is at most 1 in size and relative above that: against 127.5 it
// is 1.275e-7. A NaN on either side, or two equal infinities (whose difference is NaN), gives
// false.
bool near(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

// Our figures of one channel against OpenCV's of the same plane.
bool sameFigures(const oscilloscope::ChannelStatistics& ours, const cv::Mat& plane)
{
    // A plane has one channel, so only element 0 of each scalar is of use. OpenCV divides the
    // variance by the number of pixels, not by one less, and our deviation has to follow the same
    // rule to agree.
    cv::Scalar mean, deviation;
    cv::meanStdDev(plane, mean, deviation);
    double minimum = 0, maximum = 0;
    cv::minMaxIdx(plane, &minimum, &maximum);
    // The extremes are whole 8-bit levels, which a double holds exactly, so they are compared
    // without a tolerance.
    return near(ours.mean, mean[0]) && near(ours.deviation, deviation[0]) && ours.minimum == minimum &&
           ours.maximum == maximum;
}

bool sameHistogram(const oscilloscope::Histogram& ours, const cv::Mat& plane)
{
    const int channels[] = {0};
    const int bins[] = {256};
    // The upper bound is exclusive: 256 bins over 0 to 256 are one level wide each, and 255 falls
    // into the last one.
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::Mat counts;
    cv::calcHist(&plane, 1, channels, cv::Mat(), counts, 1, bins, ranges);
    // OpenCV keeps the counts as floats, which are exact for whole numbers up to 16777216. Even
    // all 414720 pixels in one bin stay below that, so the conversion loses nothing.
    for (int value = 0; value < 256; ++value)
        if (ours[static_cast<std::size_t>(value)] != static_cast<std::uint64_t>(counts.at<float>(value)))
            return false;
    return true;
}

// The luminance by the trace's rule, as an OpenCV plane.
cv::Mat luminancePlane(const cv::Mat& picture)
{
    // This plane serves the checks alone. The timed peers make their gray with cvtColor, whose
    // values are never compared with ours.
    cv::Mat plane(picture.rows, picture.cols, CV_8UC1);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x) {
            const cv::Vec4b& p = picture.at<cv::Vec4b>(y, x);
            plane.at<uchar>(y, x) = static_cast<uchar>(line_signal::Luminance(p[0], p[1], p[2]));
        }
    return plane;
}

}  // namespace

int main()
{
    cv::setNumThreads(1);
    std::printf("machine load before: %s\n", bench_support::machineLoad().c_str());
    std::printf("ours on %s (chosen at run time); OpenCV %s with %s\n", ourInstructionSet(), CV_VERSION,
                cv::getCPUFeaturesLine().c_str());

    const CameraPicture source;
    // Every seventh pixel has red changed by 1, green by 2 and blue by 1 or 3, with the top byte
    // kept. The error is therefore not zero and the PSNR stays finite: for red, 59246 changed
    // pixels give a mean squared error of about 0.143, or some 56.6 dB.
    CameraPicture processed;  // the source with a light change here and there
    for (std::size_t i = 0; i < processed.words.size(); i += 7)
        processed.words[i] ^= 0x00030201u;
    const oscilloscope::PixelView sourceView{source.words.data(), CameraPicture::kWidth, CameraPicture::kHeight,
                                             CameraPicture::kWidth};
    const oscilloscope::PixelView processedView{processed.words.data(), CameraPicture::kWidth, CameraPicture::kHeight,
                                                CameraPicture::kWidth};
    // The matrix wraps the words without copying or owning them, so the picture must outlive it.
    // The constructor takes a pointer to non-const memory, hence the cast; the matrix is used only
    // as an input.
    const cv::Mat sourceMat(CameraPicture::kHeight, CameraPicture::kWidth, CV_8UC4,
                            const_cast<std::uint32_t*>(source.words.data()));
    const cv::Mat processedMat(CameraPicture::kHeight, CameraPicture::kWidth, CV_8UC4, processed.words.data());
    const QRect whole(0, 0, CameraPicture::kWidth, CameraPicture::kHeight);

    // Same results first.
    std::vector<cv::Mat> planes, processedPlanes;
    // Four planes come out, red first; the fourth, the constant top byte, is not checked.
    cv::split(sourceMat, planes);
    cv::split(processedMat, processedPlanes);
    const cv::Mat luminance = luminancePlane(sourceMat);
    const cv::Mat processedLuminance = luminancePlane(processedMat);
    const oscilloscope::RegionStatistics statistics = oscilloscope::regionStatistics(sourceView, whole);
    bool same = sameFigures(statistics.red, planes[0]) && sameFigures(statistics.green, planes[1]) &&
                sameFigures(statistics.blue, planes[2]) && sameFigures(statistics.luminance, luminance);
    // Unlike &&, &= evaluates its right side even after an earlier check has failed; the outcome
    // stays false all the same.
    same &= sameHistogram(oscilloscope::histogram(sourceView, oscilloscope::Channel::red), planes[0]) &&
            sameHistogram(oscilloscope::histogram(sourceView, oscilloscope::Channel::luminance), luminance);
    same &= near(oscilloscope::peakSignalToNoise(
                     oscilloscope::meanSquaredError(sourceView, processedView, oscilloscope::Channel::red)),
                 cv::PSNR(planes[0], processedPlanes[0])) &&
            near(oscilloscope::peakSignalToNoise(
                     oscilloscope::meanSquaredError(sourceView, processedView, oscilloscope::Channel::luminance)),
                 cv::PSNR(luminance, processedLuminance));

    // Then the times, OpenCV starting from the same interleaved memory.
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    // The outputs live outside the lambdas, so OpenCV allocates them in the warming round and
    // reuses the memory while size and type match. Several peers share gray, and each fills it
    // before reading it.
    cv::Mat counts, gray, processedGray, red, processedRed;
    std::vector<cv::Mat> split;
    // The lambdas capture main's locals by reference, so the pairs are valid only while those
    // live.
    std::vector<Pair> pairs;
    pairs.push_back({"statistics of R, G, B and Y", [&] { oscilloscope::regionStatistics(sourceView, whole); },
                     "meanStdDev, split, 3 minMaxIdx, gray's too",
                     [&] {
                         cv::Scalar mean, deviation;
                         double minimum, maximum;
                         cv::meanStdDev(sourceMat, mean, deviation);
                         // minMaxIdx gives one minimum and maximum over all channels together, so
                         // the channels have to be separated first.
                         cv::split(sourceMat, split);
                         for (int channel = 0; channel < 3; ++channel)
                             cv::minMaxIdx(split[static_cast<std::size_t>(channel)], &minimum, &maximum);
                         // The memory holds red first; a BGRA conversion would swap the weights of
                         // red and blue.
                         cv::cvtColor(sourceMat, gray, cv::COLOR_RGBA2GRAY);
                         cv::meanStdDev(gray, mean, deviation);
                         cv::minMaxIdx(gray, &minimum, &maximum);
                     }});
    // calcHist picks channel 0 out of the interleaved pixels itself, so this peer needs no split.
    pairs.push_back({"histogram of red", [&] { oscilloscope::histogram(sourceView, oscilloscope::Channel::red); },
                     "calcHist of channel 0",
                     [&] { cv::calcHist(&sourceMat, 1, channels, cv::Mat(), counts, 1, bins, ranges); }});
    pairs.push_back({"histogram of luminance",
                     [&] { oscilloscope::histogram(sourceView, oscilloscope::Channel::luminance); },
                     "cvtColor to gray, calcHist",
                     [&] {
                         cv::cvtColor(sourceMat, gray, cv::COLOR_RGBA2GRAY);
                         cv::calcHist(&gray, 1, channels, cv::Mat(), counts, 1, bins, ranges);
                     }});
    pairs.push_back({"PSNR of red",
                     [&] {
                         oscilloscope::peakSignalToNoise(
                             oscilloscope::meanSquaredError(sourceView, processedView, oscilloscope::Channel::red));
                     },
                     "2 extractChannel, PSNR",
                     [&] {
                         // cv::PSNR averages the error over all channels, so red must be extracted
                         // to be measured alone.
                         cv::extractChannel(sourceMat, red, 0);
                         cv::extractChannel(processedMat, processedRed, 0);
                         cv::PSNR(red, processedRed);
                     }});
    pairs.push_back({"PSNR of luminance",
                     [&] {
                         oscilloscope::peakSignalToNoise(oscilloscope::meanSquaredError(
                             sourceView, processedView, oscilloscope::Channel::luminance));
                     },
                     "2 cvtColor to gray, PSNR",
                     [&] {
                         cv::cvtColor(sourceMat, gray, cv::COLOR_RGBA2GRAY);
                         // Both gray pictures are needed at once, so the second has a matrix of
                         // its own.
                         cv::cvtColor(processedMat, processedGray, cv::COLOR_RGBA2GRAY);
                         cv::PSNR(gray, processedGray);
                     }});
    const bool met = compare(pairs);
    std::printf("results equal OpenCV's: %s\n", same ? "yes" : "NO");
    std::printf("machine load after: %s\n", bench_support::machineLoad().c_str());
    // The exit code is 0 only when the results agree and every ratio is met, so a slower pair
    // alone is enough to give 1.
    return same && met ? 0 : 1;
}
