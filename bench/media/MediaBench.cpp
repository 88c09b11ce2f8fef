// The media player on a standard-definition long-GOP recording, as the
// workbench drives it: opening to the first frame, stepping both ways,
// memory held for stepping, and playing at the recording's rate.

#include "RecordingWriter.h"

#include "toolkit/media/MediaPlayer.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/log.h>
}

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using toolkit::MediaButton;
using toolkit::TMediaPlayer;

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
        window.resize(1008, 698);
        frame->setGeometry(7, 8, 735, 566);
        player->setGeometry(751, 619, 253, 30);
        player->setDisplay(frame);
        window.show();
    }

    void open(const QString& path)
    {
        player->FileName = path;
        player->Open();
        player->setFrames(1);
        player->setDisplayRect(QRect(1, 1, 735, 566));
    }

    double millisecondsToPress(MediaButton which)
    {
        QElapsedTimer timer;
        timer.start();
        player->button(which)->click();
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
};

std::size_t residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toULongLong() * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// A recording longer than the frame cache holds: 40 s of 720 x 576 bars
// moving across the picture, in groups of 250 frames.
QString longRecording()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("long.mp4"));
        media_tools::RecordingFormat format;
        format.options = {{QStringLiteral("preset"), QStringLiteral("ultrafast")}};
        media_tools::RecordingWriter writer(file, format);
        QImage frame(720, 576, QImage::Format_RGB32);
        for (int n = 0; n < 1000; ++n) {
            frame.fill(Qt::darkGray);
            QPainter painter(&frame);
            for (int bar = 0; bar < 8; ++bar)
                painter.fillRect((n * 3 + bar * 90) % 720, 0, 30, 576, QColor::fromHsv(bar * 45, 200, 220));
            painter.end();
            writer.write(frame);
        }
        writer.finish();
        return file;
    }();
    return path;
}

void reportPresses(benchmark::State& state, double totalMs, double slowestMs, int presses)
{
    state.counters["mean_ms"] = totalMs / std::max(presses, 1);
    state.counters["slowest_ms"] = slowestMs;
}

void OpenToFirstFrame(benchmark::State& state)
{
    Workbench bench;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench.open(kSampleRecording);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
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
        bench.player->button(MediaButton::Next)->click();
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
    const QString path = longRecording();
    Workbench bench;
    const std::size_t before = residentBytes();
    std::size_t mostCached = 0;
    for (auto _ : state) {
        bench.open(path);
        bench.player->setFrames(7);
        while (bench.player->Position() < bench.player->Length() - 1) {
            bench.player->button(MediaButton::Step)->click();
            mostCached = std::max(mostCached, bench.player->cachedBytes());
        }
        bench.player->setFrames(1);
        for (int i = 0; i < 300; ++i) {
            bench.player->button(MediaButton::Back)->click();
            mostCached = std::max(mostCached, bench.player->cachedBytes());
        }
    }
    state.counters["cache_limit_MB"] = static_cast<double>(TMediaPlayer::cacheLimit()) / kMegabyte;
    state.counters["most_cached_MB"] = static_cast<double>(mostCached) / kMegabyte;
    state.counters["resident_growth_MB"] = (static_cast<double>(residentBytes()) - before) / kMegabyte;
}
BENCHMARK(MemoryWhileStepping)->Unit(benchmark::kMillisecond)->Iterations(1);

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
            QTest::qWait(1);
        bench.player->button(MediaButton::Stop)->click();
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        dropped = bench.player->droppedFrames();
    }
    state.counters["frames_shown"] = shown;
    state.counters["shown_per_second"] = shown / seconds;
    state.counters["dropped"] = dropped;
}
BENCHMARK(Playback)->Unit(benchmark::kMillisecond)->Iterations(1);

// FFmpeg's warnings about the recordings made here would drown the figures.
const bool ffmpegQuiet = [] {
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

}  // namespace
