#pragma once

#include "FrameCache.h"
#include "FrameIndex.h"

#include <QSize>

#include <climits>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace toolkit::media {

class DecodingRun;
class Demuxer;

// The player's worker thread: it does all the decoding, filling the frame
// cache with the spans of frames asked for, in the order asked; the
// interface thread only finds frames there, or waits for one on its way. So
// the frames a student is stepping towards are decoded while the frame
// before is on screen, the previous group included, with the decoder's own
// frame threads. Nothing of it touches a widget: the thread that asks gets
// its frames from the cache.
//
// It decodes with two runs, each over a reader and a decoder of its own, so
// that going to a frame far away (the end of the recording, right after
// opening) leaves the other run where it stands: the walk the student goes on
// with decodes on from there, and never again from its group's keyframe. A
// span far away breaks off the one being filled without loss, and so does a
// span wanted sooner. The second run is made on a thread of its own while the
// first frame is decoded; where its reader cannot be opened, one run does it
// all and only a frame wanted at once breaks off.
//
// Right after the first frame, that thread goes on to decode the recording's
// last group beside the walk, with the second run, before it hands the run
// over: next, pressed right after opening, then waits only for what is left
// of it, and the first steps are decoded meanwhile. Where the walk reaches
// the last group by decoding on (a recording of one group), the walk does it.
class DecodingWorker {
public:
    struct Request {
        std::shared_ptr<const FrameIndex> index;
        QSize keptSize;                       // see FrameScaler
        std::vector<FrameCache::Span> spans;  // the most wanted first
        FrameCache::Span end;                 // the frames kept at the recording's end
    };

    // Takes over the demuxer, positioned anywhere.
    DecodingWorker(std::unique_ptr<Demuxer> demuxer, FrameCache& cache);
    ~DecodingWorker();

    // Replaces whatever was asked before and not yet done.
    void request(Request request);
    // Waits until the frame is cached, or until no span in hand will bring
    // it (decoding ended there, or the frame could not be decoded); the frame
    // then, or null.
    FrameCache::Frame waitFor(int frame);
    // The error that left the last frame asked for undecoded, 0 if none.
    int lastError() const;
    // See DecodingRun::framesFound; the function given is called, on the
    // worker's thread, each time that number goes down.
    int framesFound() const;
    void setWhenEndFound(std::function<void()> found);
    // How many times frame N has come out of a decoder, for what a walk costs.
    int timesDecoded(int frame) const;

private:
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

    FrameCache& cache_;
    // Used on the worker thread only: the run used last first.
    std::vector<std::unique_ptr<DecodingRun>> runs_;
    std::future<std::unique_ptr<DecodingRun>> secondRun_;  // until taken into runs_
    bool theFrameAsked_ = false;                           // the span being filled is the first of a request

    mutable std::mutex mutex_;
    bool oneRunOnly_ = false;  // the second reader could not be opened
    std::condition_variable_any changed_;
    Request asked_;                            // the spans still to fill, the current one first
    bool fresh_ = false;                       // asked_ replaced since the worker took its span
    bool breakOff_ = false;                    // ... with a frame wanted at once
    std::optional<int> wantedOnTheWay_;        // ... of the span being filled
    std::optional<FrameCache::Span> filling_;  // the span the worker is at
    bool broken_ = false;                      // the worker has stopped for want of memory
    int lastError_ = 0;
    int framesFound_ = INT_MAX;
    std::function<void()> endFound_;
    std::map<int, int> timesDecoded_;
    // The second run's thread: told to decode the end, or to hand the run
    // over as it is, or to stop; over once it has ended, however; the frames
    // of the end it is decoding.
    enum class EndDecoding { waiting, wanted, notWanted, stopped, over };
    EndDecoding endDecoding_ = EndDecoding::waiting;
    std::optional<FrameCache::Span> endBeingDecoded_;
    unsigned requests_ = 0;  // how many requests have come, for a request made meanwhile

    std::jthread thread_;  // last: it starts once everything else is there
};

}  // namespace toolkit::media
