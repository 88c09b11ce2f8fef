#pragma once

#include "FrameCache.h"
#include "FrameIndex.h"

#include "video/VideoStage.h"

#include <QSize>

#include <climits>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace video::ffmpeg {

class DecodingRun;
class Demuxer;

// The player's worker thread: it does all the decoding, filling the frame
// cache with the spans of frames asked for, in the order asked; the
// interface thread only finds frames there, or waits for one on its way. So
// the frames a student is stepping towards are decoded while the frame
// before is on screen, the previous group included, with the decoder's own
// frame threads. Nothing of it touches a widget: the thread that asks gets
// its frames from the cache, waiting for one or told through the mailbox
// once it is there.
//
// It decodes with two runs, each over a reader and a decoder of its own, so
// that going to a frame far away (the end of the recording, right after
// opening) leaves the other run where it stands: the walk the student goes on
// with decodes on from there, and never again from its group's keyframe. A
// span far away breaks off the one being filled without loss, and so does a
// span wanted sooner. The second run is made on a thread of its own once the
// first frame is out and the end of the recording asked for; where its reader
// cannot be opened, one run does it all and only a frame wanted at once
// breaks off.
//
// Then that thread goes on to decode the recording's last group beside the
// walk, with the second run, before it hands the run over: next, pressed right after opening, then waits only for what is left
// of it, and the first steps are decoded meanwhile. Where the walk reaches
// the last group by decoding on (a recording of one group), the walk does it.
class DecodingWorker {
public:
    struct Request {
        std::shared_ptr<const FrameIndex> index;
        QSize keptSize;                       // see FrameScaler
        std::vector<FrameCache::Span> spans;  // the most wanted first
        // The frames kept at the recording's end; none until the first frame
        // has been shown, so that nothing is decoded beside it.
        FrameCache::Span end;
    };

    // Takes over the demuxer, positioned anywhere. News goes to the mailbox
    // given, where there is one.
    DecodingWorker(std::unique_ptr<Demuxer> demuxer, FrameCache& cache, std::shared_ptr<Mailbox> news = nullptr);
    ~DecodingWorker();

    // Replaces whatever was asked before and not yet done.
    void request(Request request);
    // Waits until the frame is cached, or until no span in hand will bring
    // it (decoding ended there, or the frame could not be decoded); the frame
    // then, or null.
    FrameCache::Frame waitFor(int frame);
    // The same without waiting: the frame, or null where it will not come;
    // none where it is on its way, and then News::frameReady is posted once
    // it is cached or no longer coming. Only the latest frame asked for this
    // way is told of; forgetAwaited tells of none.
    std::optional<FrameCache::Frame> findOrAwait(int frame);
    void forgetAwaited();
    // Whether News::frameReady is still to come for the frame.
    bool awaits(int frame) const;
    // The error that left the last frame asked for undecoded, 0 if none.
    int lastError() const;
    // See DecodingRun::framesFound; News::countSettled is posted each time
    // that number goes down.
    int framesFound() const;
    // How many times frame N has come out of a decoder, for what a walk costs.
    int timesDecoded(int frame) const;
    // Whether the threads have done all they were asked to, the end decoded
    // beside the first frame included.
    bool isIdle() const;

private:
    void openSecondRun();
    std::unique_ptr<DecodingRun> openSecondRunAndDecodeTheEnd(const Demuxer& first);
    void handOver(FrameCache::Span end);
    bool waitForTheEndToDecode();
    void decodeTheEnd(DecodingRun& run);
    void startDecodingTheEnd();
    void noteFramesFound(const DecodingRun& run);
    void work(std::stop_token stop);
    bool nextSpan(std::stop_token stop, Request& request, FrameCache::Span& span);
    bool waitsForTheEnd() const;
    void fill(const Request& request, FrameCache::Span span, std::stop_token stop);
    DecodingRun& runFor(int frame);
    void takeSecondRun();
    void stopForWantOfMemory();
    bool breaksOff(const Request& request) const;
    bool isComing(int frame) const;
    void countDecoded(int frame);
    void tellChanged();

    // Any thread's, safe from each: the cache, the mailbox.
    FrameCache& cache_;
    const std::shared_ptr<Mailbox> news_;

    // The worker thread's: the runs, the run used last first; the second
    // run, until taken into them, from the second run's thread.
    std::vector<std::unique_ptr<DecodingRun>> runs_;
    std::future<std::unique_ptr<DecodingRun>> secondRun_;

    // Under mutex_, shared by the thread that asks, the worker thread and
    // the second run's thread; changed_ wakes them all on any change.
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    // Set by the thread that asks: what it wants, and whether that breaks
    // off the span being filled.
    Request asked_;                      // the spans still to fill, the current one first
    unsigned requests_ = 0;              // how many requests have come, for a request made meanwhile
    bool fresh_ = false;                 // asked_ replaced since the worker took its span
    bool breakOff_ = false;              // ... with a frame wanted at once
    std::optional<int> wantedOnTheWay_;  // ... of the span being filled
    std::optional<int> awaited_;         // the frame to post News::frameReady for
    // Set by the worker thread: where it is and what it found.
    std::optional<FrameCache::Span> filling_;  // the span the worker is at
    bool broken_ = false;                      // the worker has stopped for want of memory
    int lastError_ = 0;
    int framesFound_ = INT_MAX;
    std::map<int, int> timesDecoded_;
    // Between the worker thread and the second run's thread: whether the
    // second run could be made; that thread told to decode the end, or to
    // hand the run over as it is, or to stop; over once it has ended,
    // however; the frames of the end it is decoding.
    bool oneRunOnly_ = false;
    enum class EndDecoding { waiting, wanted, notWanted, stopped, over };
    EndDecoding endDecoding_ = EndDecoding::waiting;
    std::optional<FrameCache::Span> endBeingDecoded_;

    // The worker thread itself; last: it starts once everything else is there.
    std::jthread thread_;
};

}  // namespace video::ffmpeg
