// Opening a large bitmap, JPEG and PNG (and a PNG of 1920 x 1080) with
// loadPicture beside OpenCV's cv::imread on the same file: the time of each,
// their ratio, and the memory each needs; on every core, then pinned to cores
// 0 and 1, with the machine's load.
//
// Every measurement runs in a child process of its own, so that the peak of
// its resident memory (VmHWM) belongs to that one load alone. The first run
// of each reader warms the page cache and is not counted; then the two
// readers take turns, so that a change in the load falls on both.

#include "bench/support/MachineLoad.h"
#include "pictures/Picture.h"

#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSide = 8000;
constexpr int kRuns = 7;

// A field of /proc/self/status in kilobytes.
long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

struct Measurement {
    double seconds = 0;
    long extraKilobytes = 0;  // peak resident memory beyond what the process held before the load
};

// Runs the load in a child process and reads back what it measured.
Measurement measureInChild(const std::function<void()>& load)
{
    int channel[2];
    if (::pipe(channel) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const long before = statusKilobytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        load();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const Measurement measured{took.count(), statusKilobytes("VmHWM") - before};
        const bool sent = ::write(channel[1], &measured, sizeof measured) == sizeof measured;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    Measurement measured;
    const bool received = ::read(channel[0], &measured, sizeof measured) == sizeof measured;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a measurement failed\n");
        std::exit(1);
    }
    return measured;
}

// The median time and the largest peak over several runs.
Measurement summaryOf(std::vector<Measurement> runs)
{
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    Measurement result = runs[runs.size() / 2];
    for (const Measurement& run : runs)
        result.extraKilobytes = std::max(result.extraKilobytes, run.extraKilobytes);
    return result;
}

// Gradients in every channel, so that no reader can take a shortcut.
cv::Vec3b colourAt(int x, int y)
{
    return cv::Vec3b(static_cast<uchar>(x), static_cast<uchar>(y), static_cast<uchar>(x ^ y));
}

template <class Pixel>
cv::Mat pictureOf(int type, Pixel (*pixelAt)(int x, int y), int width = kSide, int height = kSide)
{
    cv::Mat picture(height, width, type);
    for (int y = 0; y < height; ++y) {
        auto* row = picture.ptr<Pixel>(y);
        for (int x = 0; x < width; ++x)
            row[x] = pixelAt(x, y);
    }
    return picture;
}

// The gradients with a grain, as a photograph has, so that a PNG's
// compression has work to do.
cv::Vec3b grainyColourAt(int x, int y)
{
    const auto grain = static_cast<uchar>(((x * 7919) ^ (y * 104729)) >> 3 & 15);
    const cv::Vec3b smooth = colourAt(x, y);
    return cv::Vec3b(static_cast<uchar>(smooth[0] + grain), static_cast<uchar>(smooth[1] ^ grain),
                     static_cast<uchar>(smooth[2] - grain));
}

uchar greyAt(int x, int y) { return static_cast<uchar>(x + y); }

void compare(const char* title, const std::string& path)
{
    const QString name = QString::fromStdString(path);
    const auto ourLoad = [&] { pictures::loadPicture(name); };
    const auto theirLoad = [&] {
        if (cv::imread(path).empty())
            std::exit(1);
    };
    measureInChild(ourLoad);
    measureInChild(theirLoad);
    std::vector<Measurement> ourRuns, theirRuns;
    for (int i = 0; i < kRuns; ++i) {
        ourRuns.push_back(measureInChild(ourLoad));
        theirRuns.push_back(measureInChild(theirLoad));
    }
    const Measurement ours = summaryOf(ourRuns);
    const Measurement theirs = summaryOf(theirRuns);
    const double ratio = ours.seconds / theirs.seconds;
    std::printf("%-28s loadPicture %7.1f ms %6ld MB   cv::imread %7.1f ms %6ld MB   ratio %.2f %s\n", title,
                ours.seconds * 1000, ours.extraKilobytes / 1024, theirs.seconds * 1000, theirs.extraKilobytes / 1024,
                ratio, ratio <= 1.0 ? "met" : "NOT MET");
}

struct Sample {
    const char* title;
    std::string path;
};

void compareAll(const std::vector<Sample>& samples, const char* cores, const std::string& only)
{
    std::printf("\n%s; %s\n", cores, bench_support::machineLoad().c_str());
    std::printf("median of %d runs each, in turns; MB: peak resident memory beyond the process's\n", kRuns);
    for (const Sample& sample : samples)
        if (std::string(sample.title).find(only) != std::string::npos)
            compare(sample.title, sample.path);
    std::printf("load after: %s\n", bench_support::machineLoad().c_str());
}

}  // namespace

// An argument runs only the pictures whose title holds it ("PNG").
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    char folder[] = "/tmp/imread-comparison-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const std::string colourPath = std::string(folder) + "/colour24.bmp";
    const std::string greyPath = std::string(folder) + "/grey8.bmp";
    const std::string jpegPath = std::string(folder) + "/colour.jpg";
    const std::string pngPath = std::string(folder) + "/colour.png";
    const std::string fullHdPngPath = std::string(folder) + "/colour-1920x1080.png";
    // OpenCV writes a colour picture as a 24-bit bitmap and a grey one as an
    // 8-bit bitmap with a grey palette.
    {
        const cv::Mat colour = pictureOf(CV_8UC3, colourAt);
        if (!cv::imwrite(colourPath, colour) || !cv::imwrite(greyPath, pictureOf(CV_8UC1, greyAt)) ||
            !cv::imwrite(jpegPath, colour) || !cv::imwrite(pngPath, pictureOf(CV_8UC3, grainyColourAt)) ||
            !cv::imwrite(fullHdPngPath, pictureOf(CV_8UC3, grainyColourAt, 1920, 1080)))
            return 1;
    }
    const std::vector<Sample> samples{{"24 bits per pixel", colourPath},
                                      {"8 bits per pixel, palette", greyPath},
                                      {"JPEG", jpegPath},
                                      {"PNG", pngPath},
                                      {"PNG 1920 x 1080", fullHdPngPath}};
    // Each reader's work done once a process, before its first picture,
    // is done here, in the process every measurement's is forked from:
    // OpenCV's when it wrote the pictures, Qt's (the list of its image
    // plugins) with a picture too small for Qt's threads, which a fork would
    // not keep. So in the program, where the interface's own pictures have
    // been read before the user opens one.
    const std::string tinyPath = std::string(folder) + "/tiny.png";
    if (!cv::imwrite(tinyPath, pictureOf(CV_8UC3, colourAt, 8, 8)) || cv::imread(tinyPath).empty() ||
        pictures::loadPicture(QString::fromStdString(tinyPath)).isEmpty())
        return 1;
    std::remove(tinyPath.c_str());
    std::printf("Opening %d x %d pictures unless said otherwise\n", kSide, kSide);
    compareAll(samples, "every core", only);
    if (bench_support::pinToTwoCores())
        compareAll(samples, "pinned to cores 0 and 1", only);
    for (const Sample& sample : samples)
        std::remove(sample.path.c_str());
    ::rmdir(folder);
    return 0;
}
