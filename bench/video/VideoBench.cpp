// The media player as the workbench drives it: opening to the first frame
// (a short and a two-hour recording; two-hour recordings in MKV, MPEG-TS and
// MP4, side by side with FFmpeg's libraries alone and with mpv, and the
// window's answering meanwhile), 500-press walks both ways on standard
// definition and 1080p recordings in groups of 250, next and previous, the
// memory held for stepping, playing at the recording's rate, plain
// decoding with the library alone as the floor of what stepping can cost,
// and the window's own handlers while heavy recordings open and decode.

#include "MpvSession.h"
#include "Recordings.h"

#include "bench/support/MachineLoad.h"

#include "video/ffmpeg/FrameSource.h"
#include "video/player/Elsewhere.h"
#include "video/player/MediaPlayer.h"
#include "video/player/VideoModule.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using video_bench::comparedRecording;
using video_bench::comparedRecordingCount;
using video_bench::comparedRecordingName;
using video_bench::fourKMatroska;
using video_bench::kLoopedContainers;
using video_bench::recordingOfSize;
using video_bench::shortTinyRecording;
using video_bench::sizeName;
using video_bench::twoHourLooped;
using video_bench::twoHoursInOneGroupMatroska;
using video_bench::twoHoursInOneGroupRaw;
using video_bench::twoHourTinyRecording;
using video::player::MediaButton;
using video::player::TMediaPlayer;

namespace {

const QString kSampleRecording = QStringLiteral(MEDIA_SAMPLE_RECORDING);
constexpr double kMegabyte = 1 << 20;

// The main window's arrangement: a 735 x 566 video on an image frame, the
// player's row on a panel beside it.
struct Workbench {
    QWidget window;
    QWidget* frame = new QWidget(&window);
    TMediaPlayer* player = new TMediaPlayer(&window);

    Workbench()
    {
        // The player opens recordings with the video module the build made.
        video::player::setVideoModuleFolders({QStringLiteral(VIDEO_MODULE_DIR)});
        window.resize(1008, 698);
        frame->setGeometry(7, 8, 735, 566);
        player->setGeometry(751, 619, 253, 30);
        player->setDisplay(frame);
        window.show();
    }

    // As the workbench opens a recording: the step size and the display
    // rectangle once it is open. Opening goes on on a thread of its own
    // while the event loop runs; this waits for it.
    void open(const QString& path)
    {
        startOpening(path);
        while (player->isOpening())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    void startOpening(const QString& path)
    {
        player->FileName = path;
        player->Open([this] {
            player->setFrames(1);
            player->setDisplayRect(QRect(1, 1, 735, 566));
        });
    }

    double millisecondsToOpen(const QString& path)
    {
        QElapsedTimer timer;
        timer.start();
        open(path);
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

    // From the press until its frame shows: the press returns at once, and
    // a frame still decoded comes meanwhile.
    double millisecondsToPress(MediaButton which)
    {
        QElapsedTimer timer;
        timer.start();
        player->button(which)->click();
        while (player->isWaiting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
};

double loadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    return loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0).toDouble() : 0;
}

// The anonymous memory resident, from the kernel's sum of the mappings.
std::size_t anonymousBytes()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Anonymous:"))
            return line.simplified().split(' ').value(1).toULongLong() << 10;
    return 0;
}

std::size_t residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toULongLong() * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// A student presses no faster than a press takes: between presses the
// player has that much time of its own, with the event loop running.
constexpr int kPreparationMs = 50;
constexpr int kWalkPresses = 500;

// Waits with the event loop running throughout, as the program's own does:
// QTest::qWait sleeps 10 ms between its rounds of events, which held back
// what the player does meanwhile and showed as gaps of the window's own.
void waitAnswering(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void prepare() { waitAnswering(kPreparationMs); }

struct Distribution {
    std::vector<double> ms;

    void add(double value) { ms.push_back(value); }
    double quantile(double q) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    }
    void report(benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "median_ms"] = quantile(0.5);
        state.counters[prefix + "p90_ms"] = quantile(0.9);
        state.counters[prefix + "max_ms"] = quantile(1);
    }
};

void reportPresses(benchmark::State& state, double totalMs, double slowestMs, int presses)
{
    state.counters["mean_ms"] = totalMs / std::max(presses, 1);
    state.counters["slowest_ms"] = slowestMs;
}

void OpenToFirstFrame(benchmark::State& state)
{
    Workbench bench;
    for (auto _ : state)
        state.SetIterationTime(bench.millisecondsToOpen(kSampleRecording) / 1e3);
    state.counters["frames"] = bench.player->Length();
}
BENCHMARK(OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Each press of step on a freshly opened recording decodes the next frame.
void StepForward(benchmark::State& state)
{
    Workbench bench;
    double total = 0, slowest = 0;
    int presses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.open(kSampleRecording);
        state.ResumeTiming();
        while (bench.player->Position() < bench.player->Length() - 1) {
            const double ms = bench.millisecondsToPress(MediaButton::Step);
            total += ms;
            slowest = std::max(slowest, ms);
            ++presses;
        }
    }
    reportPresses(state, total, slowest, presses);
}
BENCHMARK(StepForward)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the last frame back to the first: the first press back into the group
// finds what decoding forward left in the cache, and so do all that follow.
void StepBack(benchmark::State& state)
{
    Workbench bench;
    double total = 0, slowest = 0, first = 0;
    int presses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.open(kSampleRecording);
        bench.millisecondsToPress(MediaButton::Next);
        state.ResumeTiming();
        first = std::max(first, bench.millisecondsToPress(MediaButton::Back));
        while (bench.player->Position() > 0) {
            const double ms = bench.millisecondsToPress(MediaButton::Back);
            total += ms;
            slowest = std::max(slowest, ms);
            ++presses;
        }
    }
    reportPresses(state, total, slowest, presses);
    state.counters["first_back_ms"] = first;
}
BENCHMARK(StepBack)->Unit(benchmark::kMillisecond)->Iterations(3);

// Walking a recording four times longer than the cache holds, both ways,
// with jumps: what the cache holds stays within its bound.
void MemoryWhileStepping(benchmark::State& state)
{
    const QString path = recordingOfSize(0);
    Workbench bench;
    const std::size_t before = residentBytes();
    std::size_t mostCached = 0;
    for (auto _ : state) {
        bench.open(path);
        bench.player->setFrames(7);
        while (bench.player->Position() < bench.player->Length() - 1) {
            bench.millisecondsToPress(MediaButton::Step);
            mostCached = std::max(mostCached, bench.player->cachedBytes());
        }
        bench.player->setFrames(1);
        for (int i = 0; i < 300; ++i) {
            bench.millisecondsToPress(MediaButton::Back);
            mostCached = std::max(mostCached, bench.player->cachedBytes());
        }
    }
    state.counters["cache_limit_MB"] = static_cast<double>(video::ffmpeg::FrameCache::kDefaultLimit) / kMegabyte;
    state.counters["most_cached_MB"] = static_cast<double>(mostCached) / kMegabyte;
    state.counters["resident_growth_MB"] = (static_cast<double>(residentBytes()) - before) / kMegabyte;
}
BENCHMARK(MemoryWhileStepping)->Unit(benchmark::kMillisecond)->Iterations(1);

// 500 presses of step from the first frame, or of back from the last (reached
// with next), across two keyframes either way; each press timed on its own.
// Every press that lands in a group other than the one before counts as a
// first step into that group.
void Walk(benchmark::State& state, MediaButton button)
{
    const QString& path = recordingOfSize(static_cast<int>(state.range(0)));
    state.SetLabel(sizeName(static_cast<int>(state.range(0))));
    Workbench bench;
    Distribution presses, groupChanges, ends;
    std::size_t mostCached = 0;
    for (auto _ : state) {
        bench.open(path);
        prepare();
        if (button == MediaButton::Back) {
            ends.add(bench.millisecondsToPress(MediaButton::Next));
            prepare();
        }
        for (int i = 0; i < kWalkPresses; ++i) {
            const int before = bench.player->Position();
            const double ms = bench.millisecondsToPress(button);
            presses.add(ms);
            if (before / 250 != bench.player->Position() / 250)
                groupChanges.add(ms);
            mostCached = std::max(mostCached, bench.player->cachedBytes());
            prepare();
        }
        ends.add(bench.millisecondsToPress(button == MediaButton::Back ? MediaButton::Prev : MediaButton::Next));
    }
    presses.report(state, "press_");
    state.counters["into_other_group_max_ms"] = groupChanges.quantile(1);
    state.counters["next_or_prev_max_ms"] = ends.quantile(1);
    state.counters["most_cached_MB"] = static_cast<double>(mostCached) / kMegabyte;
}

void WalkForward(benchmark::State& state) { Walk(state, MediaButton::Step); }
void WalkBack(benchmark::State& state) { Walk(state, MediaButton::Back); }
BENCHMARK(WalkForward)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WalkBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the process holds, by where it is: resident in all (the libraries'
// code included), its anonymous memory, the frame cache's bytes (frames
// mapped each for itself), and malloc's in use (the decoders' own frames,
// the packets and the rest of the program) and held free in its arenas
// (mostly given back to the system, so not resident). Each a median over
// the runs.
struct Memory {
    Distribution resident, anonymous, cached, inUse, freeHeld;

    void take(std::size_t cachedBytes)
    {
        const struct mallinfo2 heap = mallinfo2();
        resident.add(static_cast<double>(residentBytes()) / kMegabyte);
        anonymous.add(static_cast<double>(anonymousBytes()) / kMegabyte);
        cached.add(static_cast<double>(cachedBytes) / kMegabyte);
        inUse.add(static_cast<double>(heap.uordblks + heap.hblkhd) / kMegabyte);
        freeHeld.add(static_cast<double>(heap.fordblks) / kMegabyte);
    }
    void report(benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "resident_MB"] = resident.quantile(0.5);
        state.counters[prefix + "anonymous_MB"] = anonymous.quantile(0.5);
        state.counters[prefix + "cached_MB"] = cached.quantile(0.5);
        state.counters[prefix + "malloc_in_use_MB"] = inUse.quantile(0.5);
        state.counters[prefix + "malloc_free_held_MB"] = freeHeld.quantile(0.5);
        state.counters[prefix + "resident_beside_cache_MB"] = resident.quantile(0.5) - cached.quantile(0.5);
    }
};

// Recordings as a camera makes them, heavy to decode, walked five times:
// 1000 presses of step from the first frame, then next and 100 presses of
// back, each press the time of a press after the one before. Heavy groups
// must never be decoded again from their keyframes on the way: the slowest
// press and the presses over 50 ms tell, among the first 300 steps of each
// run too (the most in one run). The memory is taken after 500 steps, and
// should stay within the frame cache's bound and 120 MB.
void CameraWalk(benchmark::State& state)
{
    const QString& path = recordingOfSize(static_cast<int>(state.range(0)));
    state.SetLabel(sizeName(static_cast<int>(state.range(0))));
    constexpr int kForwardPresses = 1000;
    constexpr int kFirstSteps = 300;
    constexpr int kBackPresses = 100;
    constexpr double kSlowMs = 50;
    Workbench bench;
    Memory beforeOpening, after500Steps;
    beforeOpening.take(0);
    Distribution steps, firstSteps, backs, slowFirstStepsInARun;
    const auto slowPresses = [](const std::vector<double>& presses) {
        return static_cast<double>(std::count_if(presses.begin(), presses.end(), [](double ms) { return ms > kSlowMs; }));
    };
    for (auto _ : state) {
        bench.open(path);
        prepare();
        std::vector<double> firstOfThisRun;
        for (int i = 0; i < kForwardPresses; ++i) {
            const double ms = bench.millisecondsToPress(MediaButton::Step);
            steps.add(ms);
            if (i < kFirstSteps)
                firstOfThisRun.push_back(ms);
            if (i + 1 == kWalkPresses)
                after500Steps.take(bench.player->cachedBytes());
            prepare();
        }
        firstSteps.ms.insert(firstSteps.ms.end(), firstOfThisRun.begin(), firstOfThisRun.end());
        slowFirstStepsInARun.add(slowPresses(firstOfThisRun));
        bench.millisecondsToPress(MediaButton::Next);
        prepare();
        for (int i = 0; i < kBackPresses; ++i) {
            backs.add(bench.millisecondsToPress(MediaButton::Back));
            prepare();
        }
        bench.player->Close();
    }
    steps.report(state, "step_");
    backs.report(state, "back_");
    state.counters["steps_over_50ms"] = slowPresses(steps.ms);
    state.counters["backs_over_50ms"] = slowPresses(backs.ms);
    state.counters["first_300_steps_worst_ms"] = firstSteps.quantile(1);
    state.counters["first_300_steps_over_50ms_most_in_a_run"] = slowFirstStepsInARun.quantile(1);
    state.counters["first_300_steps_over_50ms_all_runs"] = slowPresses(firstSteps.ms);
    beforeOpening.report(state, "before_opening_");
    after500Steps.report(state, "after_500_steps_");
    state.counters["bound_and_120_MB"] =
        static_cast<double>(video::ffmpeg::FrameCache::kDefaultLimit) / kMegabyte + 120;
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(CameraWalk)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the frame cache holds at its bound after a walk back from the last
// frame, with frames kept at the size of the display rectangle.
void CacheHolds(benchmark::State& state)
{
    const QString& path = recordingOfSize(static_cast<int>(state.range(0)));
    state.SetLabel(sizeName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        video::ffmpeg::FrameSource source(path);
        source.setShownSize(QSize(735, 566));
        for (int frame = source.waitForFrameCount() - 1; frame >= source.waitForFrameCount() - kWalkPresses; --frame)
            source.frame(frame);
        const video::ffmpeg::FrameCache& cache = source.cache();
        state.counters["frames_held"] = cache.count();
        state.counters["held_MB"] = static_cast<double>(cache.bytes()) / kMegabyte;
        state.counters["limit_MB"] = static_cast<double>(cache.limit()) / kMegabyte;
        state.counters["KB_per_frame"] = static_cast<double>(cache.bytes()) / 1024 / std::max(cache.count(), 1);
    }
}
BENCHMARK(CacheHolds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Next on a freshly opened recording, after the time of a press or after a
// second: the whole last group decoded to reach its last frame, then the
// first press back from there. After a second the last group has been
// decoded beside the first frame, and next finds it in the cache: a desktop
// player's exact seek is set beside the press right after opening, in
// NextSideBySide.
void NextAfterOpening(benchmark::State& state)
{
    const QString& path = recordingOfSize(static_cast<int>(state.range(0)));
    state.SetLabel(sizeName(static_cast<int>(state.range(0))));
    Workbench bench;
    Distribution next, back;
    for (auto _ : state) {
        bench.open(path);
        waitAnswering(static_cast<int>(state.range(1)));
        next.add(bench.millisecondsToPress(MediaButton::Next));
        prepare();
        back.add(bench.millisecondsToPress(MediaButton::Back));
    }
    next.report(state, "next_");
    back.report(state, "back_");
}
BENCHMARK(NextAfterOpening)
    ->ArgsProduct({{0, 1, 2, 3}, {kPreparationMs, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Opening to the first frame by the recording's length: 10 s against 2 h of
// the same kind, and the library alone opening the 2 h one (the container's
// header and the streams' parameters) as the floor. Then the first presses:
// a step at once, and, each the time of a press after the one before, step,
// back, next, back from the end and previous.
void OpenByLength(benchmark::State& state)
{
    const bool twoHours = state.range(0) != 0;
    const QString& path = twoHours ? twoHourTinyRecording() : shortTinyRecording();
    state.SetLabel(twoHours ? "2 h" : "10 s");
    Workbench bench;
    Distribution open;
    Distribution firstStep;
    const MediaButton paced[] = {MediaButton::Step, MediaButton::Back, MediaButton::Next, MediaButton::Back,
                                 MediaButton::Prev};
    const char* const pacedNames[] = {"step_", "back_", "next_", "back_from_end_", "previous_"};
    std::vector<Distribution> pacedPresses(std::size(paced));
    for (auto _ : state) {
        const double ms = bench.millisecondsToOpen(path);
        open.add(ms);
        state.SetIterationTime(ms / 1e3);
        firstStep.add(bench.millisecondsToPress(MediaButton::Step));
        bench.player->Close();
        bench.open(path);
        for (std::size_t i = 0; i < std::size(paced); ++i) {
            prepare();
            pacedPresses[i].add(bench.millisecondsToPress(paced[i]));
        }
        state.counters["frames"] = bench.player->Length();
        bench.player->Close();
    }
    open.report(state, "open_");
    firstStep.report(state, "first_step_");
    for (std::size_t i = 0; i < std::size(paced); ++i)
        pacedPresses[i].report(state, std::string("paced_") + pacedNames[i]);
}
BENCHMARK(OpenByLength)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

struct InputCloser {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

Input openWithLibraryAlone(const QString& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    Input input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return nullptr;
    return input;
}

struct DecoderFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using Decoder = std::unique_ptr<AVCodecContext, DecoderFreer>;

// The library's decoder for the input's video stream, with its own frame
// threads, as a plain player opens it.
Decoder openDecoder(AVFormatContext& input, int* stream)
{
    const AVCodec* codec = nullptr;
    *stream = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    Decoder context(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(context.get(), input.streams[*stream]->codecpar);
    context->thread_count = 0;
    avcodec_open2(context.get(), codec, nullptr);
    return context;
}

void OpenWithLibraryAlone(benchmark::State& state)
{
    const QString& path = state.range(0) ? twoHourTinyRecording() : shortTinyRecording();
    state.SetLabel(state.range(0) ? "2 h" : "10 s");
    for (auto _ : state)
        benchmark::DoNotOptimize(openWithLibraryAlone(path));
}
BENCHMARK(OpenWithLibraryAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// Sends the stream's packets to the decoder, taking its frames out after each,
// until the reader ends or the frames taken say enough; then drains it.
void decodePackets(AVFormatContext& input, int stream, AVCodecContext& context, AVPacket& packet,
                   const std::function<bool()>& takeFrames)
{
    bool enough = false;
    while (!enough && av_read_frame(&input, &packet) >= 0) {
        if (packet.stream_index == stream)
            avcodec_send_packet(&context, &packet);
        av_packet_unref(&packet);
        enough = takeFrames();
    }
    avcodec_send_packet(&context, nullptr);
    takeFrames();
}

// The floor: the library decoding the walk's recording straight through from
// its first frame, with its own frame threads, nothing converted or shown.
void PlainDecoding(benchmark::State& state)
{
    const QString& path = recordingOfSize(static_cast<int>(state.range(0)));
    state.SetLabel(sizeName(static_cast<int>(state.range(0))));
    int frames = 0;
    Distribution perFrame;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Input input = openWithLibraryAlone(path);
        state.counters["Mbit_per_s"] = static_cast<double>(input->bit_rate) / 1e6;
        int stream = -1;
        const Decoder decoder = openDecoder(*input, &stream);
        AVCodecContext* context = decoder.get();
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        frames = 0;
        decodePackets(*input, stream, *context, *packet, [&] {
            while (avcodec_receive_frame(context, frame) == 0)
                ++frames;
            return false;
        });
        av_frame_free(&frame);
        av_packet_free(&packet);
        perFrame.add(static_cast<double>(timer.nsecsElapsed()) / 1e6 / std::max(frames, 1));
    }
    state.counters["frames"] = frames;
    perFrame.report(state, "per_frame_");
}
BENCHMARK(PlainDecoding)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The last frame by presentation time, and the keyframe its decoding starts
// from (by its presentation time, which MP4 seeks by), read from every packet
// of the recording.
struct LastFrame {
    std::int64_t time = AV_NOPTS_VALUE;
    std::int64_t keyframeTime = AV_NOPTS_VALUE;
    std::int64_t keyframePosition = -1;  // in bytes
    double seconds = 0;       // the presentation time, as mpv seeks by it
    double frameSeconds = 0;  // one frame's time
};

LastFrame lastFrameOf(AVFormatContext& input, int stream)
{
    LastFrame last;
    std::int64_t keyframe = AV_NOPTS_VALUE, keyframePosition = -1;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(&input, packet) >= 0) {
        if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE) {
            if (packet->flags & AV_PKT_FLAG_KEY) {
                keyframe = packet->pts;
                keyframePosition = packet->pos;
            }
            if (last.time == AV_NOPTS_VALUE || packet->pts > last.time)
                last = {packet->pts, keyframe, keyframePosition};
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return last;
}


double millisecondsOf(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// The longest the event loop went unanswered while it is there, by a timer
// due every millisecond. A wait of the bench's own that holds the event loop
// (the program's wait at exit for the threads given up) is left out: the
// gap up to it counts, the wait itself does not.
class EventLoopWatch {
public:
    EventLoopWatch()
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, millisecondsOf(sinceTick_));
            sinceTick_.restart();
        });
        sinceTick_.start();
        ticker_.start(1);
    }
    double longestGap() const { return std::max(longest_, millisecondsOf(sinceTick_)); }
    void leaveOut(const std::function<void()>& wait)
    {
        longest_ = longestGap();
        wait();
        sinceTick_.restart();
    }

private:
    QTimer ticker_;
    QElapsedTimer sinceTick_;
    double longest_ = 0;
};

// Opening a two-hour recording in each container, as "Открыть видеозапись"
// does: the time the handler holds the window, the time to the first frame on
// display, the time until the whole recording has been read (its number of
// frames known), and the longest the event loop went unanswered from the
// press until then, with a timer due every millisecond. Set beside the
// library alone and mpv in turns by FirstFrameSideBySide.
void OpenLongRecording(benchmark::State& state)
{
    const QString& path = twoHourLooped(static_cast<int>(state.range(0)));
    state.SetLabel(kLoopedContainers[state.range(0)]);
    Workbench bench;
    Distribution handler, firstFrame, counted, unanswered;
    for (auto _ : state) {
        bench.player->Close();
        const EventLoopWatch watch;
        QElapsedTimer sincePress;
        sincePress.start();
        bench.startOpening(path);
        handler.add(millisecondsOf(sincePress));
        while (bench.player->isOpening())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        firstFrame.add(millisecondsOf(sincePress));
        state.SetIterationTime(millisecondsOf(sincePress) / 1e3);
        while (!bench.player->knowsLength())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        counted.add(millisecondsOf(sincePress));
        unanswered.add(watch.longestGap());
    }
    handler.report(state, "handler_");
    firstFrame.report(state, "first_frame_");
    counted.report(state, "counted_");
    unanswered.report(state, "unanswered_");
    state.counters["frames"] = bench.player->Length();
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(OpenLongRecording)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ----------------------------------------------------------------------------
// Side by side in turns: the workbench's player, mpv and FFmpeg's libraries
// alone doing the same thing on the same recording, one after the other in
// every round (ours, mpv, the library alone, ours, ...), so that what the
// machine does meanwhile falls on all three alike. Each side's median and
// slowest and the ratios of the medians are the counters. mpv runs all the
// while, idle between rounds, driven through its socket: its start and exit
// are in none of the figures, as the player's module is loaded before.
//
// Warm: the recording read into the page cache before the first round. Cold:
// its pages dropped before each side's turn (posix_fadvise POSIX_FADV_DONTNEED
// after fdatasync, which needs no root and leaves the rest of the machine's
// cache alone); resident_after_drop_percent tells what stayed.

enum class PageCache { warm, cold };

const char* pageCacheName(PageCache cache) { return cache == PageCache::cold ? "cold" : "warm"; }

// How much of the file is in the page cache, in percent, by mincore.
double residentPercent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    std::uint64_t resident = 0, pages = 0;
    // In pieces of 256 MB, so that a two-hour recording is never mapped whole.
    constexpr qint64 kPiece = qint64{256} << 20;
    for (qint64 offset = 0; offset < file.size(); offset += kPiece) {
        const qint64 length = std::min(kPiece, file.size() - offset);
        uchar* mapped = file.map(offset, length);
        if (!mapped)
            return 0;
        std::vector<unsigned char> inCore(static_cast<std::size_t>((length + page - 1) / page));
        if (mincore(mapped, static_cast<std::size_t>(length), inCore.data()) == 0)
            resident += static_cast<std::uint64_t>(std::count_if(inCore.begin(), inCore.end(),
                                                                 [](unsigned char bits) { return bits & 1; }));
        pages += inCore.size();
        file.unmap(mapped);
    }
    return pages ? 100.0 * static_cast<double>(resident) / static_cast<double>(pages) : 0;
}

void dropFromPageCache(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fdatasync(descriptor);
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
}

void readIntoPageCache(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.read(1 << 20).isEmpty()) {
    }
}

// What each side finds before its turn.
struct Turns {
    QString path;
    PageCache cache;

    void before() const
    {
        if (cache == PageCache::cold)
            dropFromPageCache(path);
    }
};

Turns startTurns(benchmark::State& state, const std::string& what)
{
    const int which = static_cast<int>(state.range(0));
    const PageCache cache = state.range(1) ? PageCache::cold : PageCache::warm;
    Turns turns{comparedRecording(which), cache};
    state.SetLabel(std::string(comparedRecordingName(which)) + ", " + what + ", " + pageCacheName(cache) +
                   (MpvSession::available() ? "" : " (mpv is not installed: apt-get install mpv)"));
    readIntoPageCache(turns.path);
    turns.before();
    state.counters["resident_after_drop_percent"] = residentPercent(turns.path);
    return turns;
}

struct Sides {
    Distribution ours, mpv, library;

    void report(benchmark::State& state) const
    {
        const auto side = [&state](const Distribution& times, const std::string& name) {
            if (times.ms.empty())
                return;
            state.counters[name + "_median_ms"] = times.quantile(0.5);
            state.counters[name + "_max_ms"] = times.quantile(1);
        };
        side(ours, "ours");
        side(mpv, "mpv");
        side(library, "library");
        if (!mpv.ms.empty())
            state.counters["ours_to_mpv"] = ours.quantile(0.5) / mpv.quantile(0.5);
        state.counters["ours_to_library"] = ours.quantile(0.5) / library.quantile(0.5);
        state.counters["load_1min"] = loadAverage();
    }
};

// mpv where it is installed, else none; the round goes on without it.
std::unique_ptr<MpvSession> startMpv(benchmark::State& state)
{
    if (!MpvSession::available())
        return nullptr;
    auto mpv = std::make_unique<MpvSession>();
    if (!mpv->isConnected()) {
        state.SkipWithError("mpv did not start");
        return nullptr;
    }
    return mpv;
}

// The library alone: the container opened, the streams' parameters found
// and the first frame decoded, with the decoder's frame threads.
struct LibraryPlayer {
    Input input;
    int stream = -1;
    Decoder decoder;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    explicit LibraryPlayer(const QString& path) : input(openWithLibraryAlone(path))
    {
        if (input)
            decoder = openDecoder(*input, &stream);
    }
    ~LibraryPlayer()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    LibraryPlayer(const LibraryPlayer&) = delete;
    LibraryPlayer& operator=(const LibraryPlayer&) = delete;

    bool decodeFirstFrame()
    {
        if (!decoder)
            return false;
        bool decoded = false;
        while (!decoded && av_read_frame(input.get(), packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet) >= 0)
                decoded = avcodec_receive_frame(decoder.get(), frame) == 0;
            av_packet_unref(packet);
        }
        if (!decoded && avcodec_send_packet(decoder.get(), nullptr) >= 0)
            decoded = avcodec_receive_frame(decoder.get(), frame) == 0;
        return decoded;
    }

    // Next as a desktop player's exact seek does it: from the last keyframe,
    // passing over the pictures nothing refers to (mpv's hr-seek with its
    // frame dropping), until the last frame comes out.
    bool seekToTheEnd(const LastFrame& last)
    {
        avcodec_flush_buffers(decoder.get());
        decoder->skip_frame = AVDISCARD_NONREF;
        // MPEG-TS lists no packets, and a seek there by time lands after
        // the keyframe as often as not: it is sought by the keyframe's byte
        // position, as a player that has read the packets knows it.
        if (std::strcmp(input->iformat->name, "mpegts") == 0)
            av_seek_frame(input.get(), stream, last.keyframePosition, AVSEEK_FLAG_BYTE);
        else
            av_seek_frame(input.get(), stream, last.keyframeTime, AVSEEK_FLAG_BACKWARD);
        bool shown = false;
        decodePackets(*input, stream, *decoder, *packet, [&] {
            while (!shown && avcodec_receive_frame(decoder.get(), frame) == 0)
                shown = frame->pts == last.time;
            return shown;
        });
        return shown;
    }
};

double millisecondsToFirstFrameWithLibraryAlone(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    LibraryPlayer library(path);
    return library.decodeFirstFrame() ? millisecondsOf(timer) : -1;
}

// To the first frame on display: our open, mpv's loadfile, the library's
// opening and first decoded frame.
void FirstFrameSideBySide(benchmark::State& state)
{
    const Turns turns = startTurns(state, "first frame");
    Workbench bench;
    const std::unique_ptr<MpvSession> mpv = startMpv(state);
    Sides sides;
    for (auto _ : state) {
        turns.before();
        const double ours = bench.millisecondsToOpen(turns.path);
        sides.ours.add(ours);
        state.SetIterationTime(ours / 1e3);
        bench.player->Close();
        if (mpv) {
            turns.before();
            const double ms = mpv->millisecondsToLoad(turns.path);
            if (ms < 0 || !mpv->unload()) {
                state.SkipWithError("mpv did not show the recording's first frame");
                return;
            }
            sides.mpv.add(ms);
        }
        turns.before();
        const double library = millisecondsToFirstFrameWithLibraryAlone(turns.path);
        if (library < 0) {
            state.SkipWithError("the library alone decoded no frame");
            return;
        }
        sides.library.add(library);
    }
    sides.report(state);
}

// Next a press's time after the first frame showed: our press until the
// last frame shows; mpv's exact seek (seek <t> absolute+exact) to the last
// frame's presentation time until it shows, the frame it lands on checked
// to be within a frame of it (mpv_landed_on_the_frame_before counts the
// rounds it showed the one before: on MPEG-TS it never reaches the last, and
// its figure there is no exact seek's); the library's seek to the last
// keyframe and decoding to the last frame.
void NextSideBySide(benchmark::State& state)
{
    const Turns turns = startTurns(state, "next after the first frame");
    LastFrame last;
    int stream = -1;
    if (Input input = openWithLibraryAlone(turns.path)) {
        stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        last = lastFrameOf(*input, stream);
        last.seconds = static_cast<double>(last.time) * av_q2d(input->streams[stream]->time_base);
        last.frameSeconds = av_q2d(av_inv_q(input->streams[stream]->avg_frame_rate));
    }
    turns.before();
    Workbench bench;
    const std::unique_ptr<MpvSession> mpv = startMpv(state);
    Sides sides;
    int mpvLandedOnTheFrameBefore = 0;
    for (auto _ : state) {
        turns.before();
        bench.open(turns.path);
        prepare();
        const double ours = bench.millisecondsToPress(MediaButton::Next);
        if (bench.player->Position() == 0) {
            state.SkipWithError("next did not leave the first frame");
            return;
        }
        sides.ours.add(ours);
        state.SetIterationTime(ours / 1e3);
        bench.player->Close();
        if (mpv) {
            turns.before();
            if (mpv->millisecondsToLoad(turns.path) < 0) {
                state.SkipWithError("mpv did not show the recording's first frame");
                return;
            }
            QThread::msleep(kPreparationMs);
            const double ms = mpv->millisecondsToSeekExactly(last.seconds);
            const double shortOfTheLast = last.seconds - mpv->shownTime();
            if (ms < 0 || std::abs(shortOfTheLast) > last.frameSeconds + 1e-3 || !mpv->unload()) {
                state.SkipWithError("mpv did not land on the last frame");
                return;
            }
            // mpv never shows the last frame of an MPEG-TS file: its exact
            // seek there lands on the frame before.
            if (shortOfTheLast > 1e-3)
                ++mpvLandedOnTheFrameBefore;
            sides.mpv.add(ms);
        }
        turns.before();
        LibraryPlayer library(turns.path);
        if (!library.decodeFirstFrame()) {
            state.SkipWithError("the library alone decoded no frame");
            return;
        }
        QThread::msleep(kPreparationMs);
        QElapsedTimer timer;
        timer.start();
        if (!library.seekToTheEnd(last)) {
            state.SkipWithError("the library alone did not reach the last frame");
            return;
        }
        sides.library.add(millisecondsOf(timer));
    }
    sides.report(state);
    if (mpv)
        state.counters["mpv_landed_on_the_frame_before"] = mpvLandedOnTheFrameBefore;
}

// Every compared recording, warm and cold.
void comparedRecordingsBothWays(benchmark::internal::Benchmark* benchmark)
{
    for (int which = 0; which < comparedRecordingCount(); ++which)
        for (const int cold : {0, 1})
            benchmark->Args({which, cold});
}
BENCHMARK(FirstFrameSideBySide)
    ->Apply(comparedRecordingsBothWays)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(NextSideBySide)
    ->Apply(comparedRecordingsBothWays)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Four seconds of playing at the recording's rate.
void Playback(benchmark::State& state)
{
    Workbench bench;
    int shown = 0;
    double seconds = 0;
    int dropped = 0;
    for (auto _ : state) {
        bench.open(kSampleRecording);
        QObject::connect(bench.player, &TMediaPlayer::positionChanged, [&shown] { ++shown; });
        QElapsedTimer timer;
        timer.start();
        bench.player->button(MediaButton::Play)->click();
        while (timer.elapsed() < 4000 && bench.player->mode() == TMediaPlayer::Mode::Playing)
            waitAnswering(1);
        bench.player->button(MediaButton::Stop)->click();
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        dropped = bench.player->droppedFrames();
    }
    state.counters["frames_shown"] = shown;
    state.counters["shown_per_second"] = shown / seconds;
    state.counters["dropped"] = dropped;
}
BENCHMARK(Playback)->Unit(benchmark::kMillisecond)->Iterations(1);

// The time a call of the window's holds the event loop.
double millisecondsIn(const std::function<void()>& handler)
{
    QElapsedTimer timer;
    timer.start();
    handler();
    return millisecondsOf(timer);
}

// Polling with processEvents(flags, 5) left the window unanswered 5 ms at a
// time; the player's news wakes this as it comes.
void waitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The window's handlers while video work goes on, each one's own time, which
// stays within a millisecond whatever is still opening or decoding, and the
// longest the event loop went unanswered over the whole case:
// 0: a second Open right after a 4K MKV, then Close right after it opened;
// 1: a two-hour MKV of one group: next 3 s after opening (the last frame
//    decoded from the first), then previous, which takes the wait's place,
//    next again and Close while it decodes;
// 2: a two-hour raw stream of one group, whose opening reads it all: Close
//    during the opening, and the window going during another, as quitting
//    does. After each, how long the threads given up take to end (at exit
//    the program waits for them 300 ms at most).
void HandlersWhileVideoWorks(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const char* const labels[] = {"4K MKV", "2 h MKV in one group", "2 h raw H.264 in one group"};
    state.SetLabel(labels[which]);
    // Made before anything is timed.
    const QString& heavy = which == 0   ? fourKMatroska()
                           : which == 1 ? twoHoursInOneGroupMatroska()
                                        : twoHoursInOneGroupRaw();
    std::map<std::string, Distribution> handlers;
    Distribution threadsEnd, frameShown;
    double unanswered = 0;
    std::unique_ptr<Workbench> bench;
    std::unique_ptr<EventLoopWatch> watch;
    const auto timed = [&](const std::string& name, const std::function<void()>& handler) {
        handlers[name].add(millisecondsIn(handler));
    };
    const auto open = [&](const std::string& name, const QString& path) {
        timed(name, [&] { bench->startOpening(path); });
    };
    const auto press = [&](const std::string& name, MediaButton button) {
        timed(name, [&] { bench->player->button(button)->click(); });
    };
    const auto opened = [&] { waitUntil([&] { return !bench->player->isOpening(); }); };
    const auto threadsGivenUpEnd = [&] {
        QElapsedTimer timer;
        timer.start();
        watch->leaveOut([] { video::player::awaitRunningElsewhere(std::chrono::minutes(1)); });
        threadsEnd.add(millisecondsOf(timer));
    };
    for (auto _ : state) {
        bench = std::make_unique<Workbench>();
        watch = std::make_unique<EventLoopWatch>();
        if (which == 0) {
            open("open", heavy);
            open("second_open", kSampleRecording);
            opened();
            open("open_again", heavy);
            opened();
            timed("close_after_opening", [&] { bench->player->Close(); });
            threadsGivenUpEnd();
        } else if (which == 1) {
            open("open", heavy);
            opened();
            waitAnswering(3000);
            press("next", MediaButton::Next);
            press("previous_while_next_waits", MediaButton::Prev);
            press("next_again", MediaButton::Next);
            prepare();
            timed("close_while_decoding", [&] { bench->player->Close(); });
            threadsGivenUpEnd();
            open("open_again", heavy);
            opened();
            waitAnswering(3000);
            QElapsedTimer sinceNext;
            sinceNext.start();
            press("next_waited_for", MediaButton::Next);
            waitUntil([&] { return !bench->player->isWaiting(); });
            frameShown.add(millisecondsOf(sinceNext));
        } else {
            open("open", heavy);
            waitAnswering(500);
            timed("close_while_opening", [&] { bench->player->Close(); });
            threadsGivenUpEnd();
            open("open_again", heavy);
            waitAnswering(500);
            timed("window_goes_while_opening", [&] { bench.reset(); });
            threadsGivenUpEnd();
        }
        unanswered = std::max(unanswered, watch->longestGap());
        bench.reset();
    }
    double slowest = 0;
    for (const auto& [name, times] : handlers) {
        state.counters[name + "_max_ms"] = times.quantile(1);
        slowest = std::max(slowest, times.quantile(1));
    }
    state.counters["handler_max_ms"] = slowest;
    state.counters["handler_within_1ms"] = slowest <= 1 ? 1 : 0;
    threadsEnd.report(state, "given_up_threads_end_");
    if (!frameShown.ms.empty())
        frameShown.report(state, "next_frame_shown_");
    state.counters["unanswered_max_ms"] = unanswered;
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(HandlersWhileVideoWorks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The widest of the instruction sets FFmpeg's decoders pick their code by.
const char* ffmpegInstructionSet()
{
    const int flags = av_get_cpu_flags();
    const std::pair<int, const char*> widestFirst[] = {{AV_CPU_FLAG_AVX512, "AVX-512"}, {AV_CPU_FLAG_AVX2, "AVX2"},
                                                       {AV_CPU_FLAG_AVX, "AVX"},        {AV_CPU_FLAG_SSE42, "SSE4.2"},
                                                       {AV_CPU_FLAG_SSSE3, "SSSE3"},    {AV_CPU_FLAG_SSE2, "SSE2"}};
    for (const auto& [flag, name] : widestFirst)
        if (flags & flag)
            return name;
    return "none of the x86 sets";
}

// FFmpeg's warnings about the recordings made here would drown the figures.
// The machine's load and the instruction set head the figures.
const bool ffmpegQuietAndMachineNamed = [] {
    av_log_set_level(AV_LOG_ERROR);
    benchmark::AddCustomContext("machine", bench_support::machineLoad());
    benchmark::AddCustomContext("FFmpeg's instruction set", ffmpegInstructionSet());
    benchmark::AddCustomContext("cold page cache",
                                "the recording's pages dropped by posix_fadvise(POSIX_FADV_DONTNEED) after fdatasync");
    return true;
}();

}  // namespace
