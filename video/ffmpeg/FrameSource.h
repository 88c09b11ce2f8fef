#pragma once

#include "FrameCache.h"
#include "FrameIndex.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace toolkit::media {

class DecodingWorker;

// Any frame of a recording by its number: the demuxer, the frame index, the
// decoding worker and the frame cache put together. A frame already decoded
// comes from the cache; any other is asked of the worker and waited for.
// After every frame the source asks the worker for the frames the student is
// heading to (those behind when stepping back, across the keyframe into the
// group before; those ahead when stepping on) and for the two ends of the
// recording, so that a press finds its frame decoded.
//
// Opening reads only the ends of the recording (see FrameIndex::scanEnds):
// the whole index is read on a thread of its own meanwhile, and a frame that
// the ends do not number waits for it. So does the number of frames where
// the container does not list every packet; until then the frames numbered
// from the start are known without waiting.
class FrameSource {
public:
    struct Shown {
        int number = -1;
        FrameCache::Frame frame;  // kept alive for as long as it is held
    };

    // Opens the recording and reads its ends. Throws toolkit::Error with the
    // library's text when it cannot, "no video frames" for a video stream
    // without packets.
    explicit FrameSource(const QString& path, std::size_t cacheLimit = FrameCache::kDefaultLimit);
    ~FrameSource();

    // Known from opening on where the container lists every packet; else
    // waited for with the whole index.
    int frameCount() const;
    // Whether the number of frames is known without waiting: listed by the
    // container, or counted by the whole index read.
    bool knowsFrameCount() const;
    // The number of frames where it is known, else the number of frames
    // numbered from the first on; never waits.
    int framesKnown() const;
    double framesPerSecond() const { return framesPerSecond_; }
    // The size a frame is shown at: its own, turned as the recording says.
    QSize frameSize() const;
    // Clockwise quarter turns that show a frame upright, from the stream's
    // display matrix (a phone held upright records sideways and says so).
    int quarterTurns() const { return quarterTurns_; }
    // The whole recording's index, waited for where it is still being read;
    // throws toolkit::Error where the recording could not be read again.
    const FrameIndex& index() const;
    const FrameCache& cache() const { return cache_; }

    // The size frames are displayed at: frames decoded from now on are kept
    // no larger than that. Empty keeps them at their own size.
    void setShownSize(QSize size);

    // Frame N, decoded. Where frame N cannot be decoded (damaged data) the
    // nearest frame that could be is given instead; frame is null only when
    // nothing at all could be decoded.
    Shown frame(int number);
    // The error that left a frame undecoded, 0 if none.
    int lastError() const;
    // How many times frame N has come out of a decoder.
    int timesDecoded(int frame) const;

    // Called on the interface thread once the whole index has been read,
    // where the number of frames was not known before it or the whole index
    // counts otherwise, and where decoding finds the stream's end short of
    // the frames counted.
    // News that came before anyone listened (decoding may meet the end while
    // the recording is still opening) is told once it is set, after the
    // caller is done. A source opened on another thread is taken over by the
    // interface thread with it: the news of the whole index waits until then,
    // as the opening thread may still be asking for frames.
    void setWhenCountSettled(std::function<void()> settled);

private:
    const std::shared_ptr<const FrameIndex>& wholeIndex() const;
    bool wholeIndexRead() const;
    void adoptWholeIndex() const;
    void startReadingWholeIndex(const QString& path);
    int framesIn(const FrameIndex& index) const;
    void tellCountSettled() const;
    int framesWithinTheCache() const;
    int framesAhead() const;
    FrameCache::Span endOfRecording(const FrameIndex& index) const;
    std::vector<FrameCache::Span> spansWanted(int number, const FrameIndex& index, FrameCache::Span end) const;
    void askFor(int number);
    void takeWholeIndex();

    QSize ownSize_;
    AVPixelFormat pixelFormat_ = AV_PIX_FMT_NONE;
    double framesPerSecond_ = 25;
    int quarterTurns_ = 0;
    QSize keptSize_;
    int shown_ = 0;  // the frame asked for before, for the way the student goes

    mutable FrameCache cache_;
    // The start's index until the whole one has been read and taken over.
    mutable std::shared_ptr<const FrameIndex> index_;
    mutable std::shared_future<FrameIndex> reading_;
    mutable bool whole_ = false;
    mutable bool countNews_ = false;  // counted first or otherwise by the whole index, and not yet told
    std::function<void()> countSettled_;
    mutable bool untoldCountNews_ = false;  // settled while nobody listened
    // Whether the interface thread uses the source (opened there, or taken
    // over); the whole index read before that. Both on the interface thread.
    bool takenOver_ = true;
    bool indexNewsHeld_ = false;
    std::unique_ptr<DecodingWorker> worker_;

    // Receives, on the interface thread, the news that the whole index has
    // been read, to ask for the ends of the recording at once. A source
    // opened on another thread hands it over to the interface thread.
    QObject indexRead_;
    std::jthread reader_;  // last: stopped and joined first
};

}  // namespace toolkit::media
