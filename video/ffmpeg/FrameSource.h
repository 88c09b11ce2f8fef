#pragma once

#include "FrameCache.h"
#include "FrameIndex.h"

#include "video/VideoStage.h"

#include <QSize>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace video::ffmpeg {

class DecodingWorker;
class Demuxer;

// Any frame of a recording by its number: the demuxer, the frame index, the
// decoding worker and the frame cache put together. A frame already decoded
// comes from the cache; any other is asked of the worker, and waited for or
// told of through the mailbox. After every frame the source asks the worker
// for the frames the student is heading to (those behind when stepping back,
// across the keyframe into the group before; those ahead when stepping on)
// and for the two ends of the recording, so that a press finds its frame
// decoded.
//
// Opening reads only the ends of the recording (see FrameIndex::scanEnds):
// the whole index is read on a thread of its own once the first frame is
// out, and a frame that
// the ends do not number waits for it. So does the number of frames where
// the container does not list every packet; until then the frames numbered
// from the start are known without waiting.
//
// Who touches what: the members below are the thread's that uses the source
// (the opening thread until it hands the source over through the mailbox,
// the interface thread from then on), but for those said otherwise. The
// worker and the reader of the whole index reach the rest only through the
// frame cache, the promise of the whole index and the mailbox, each safe
// from any thread.
class FrameSource {
public:
    struct Shown {
        int number = -1;
        FrameCache::Frame frame;  // kept alive for as long as it is held
    };

    // Opens the recording and reads its ends. Throws toolkit::Error with the
    // library's text when it cannot, "В видеозаписи нет ни одного кадра" for
    // a video stream without packets. News goes to the mailbox given, where
    // there is one; the stop given gives up every read of the file, as its
    // destruction does.
    explicit FrameSource(const QString& path, std::shared_ptr<Mailbox> news = nullptr, std::stop_token stop = {},
                         std::size_t cacheLimit = FrameCache::kDefaultLimit);
    FrameSource(const QString& path, std::size_t cacheLimit) : FrameSource(path, nullptr, {}, cacheLimit) {}
    ~FrameSource();

    // The number of frames, waiting for the whole index where the container
    // does not list every packet.
    int waitForFrameCount() const;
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

    // Frame N, decoded, waiting for it. Where frame N cannot be decoded
    // (damaged data) the nearest frame that could be is given instead; frame
    // is null only when nothing at all could be decoded.
    Shown frame(int number);
    // The same with nothing else decoded or read meanwhile, for the first
    // frame shown: the frames ahead, the end of the recording and the whole
    // index wait for goOn() (or another frame asked for), so that they do
    // not take the machine from it, nor from the making of its picture.
    Shown frameAlone(int number);
    // Asks for what waits behind the first frame; done once.
    void goOn();
    // The same where it can be had at once: decoded, or known not to come
    // (the nearest then). Else none: the worker decodes it, or the whole
    // index is still being read, and the mailbox hears News::frameReady once
    // it can be had. A frame asked for later takes its place. Asked for
    // the frame given alone, it does not go on (see frameAlone).
    std::optional<Shown> frameAtOnce(int number);
    // The error that left a frame undecoded, 0 if none.
    int lastError() const;
    // How many times frame N has come out of a decoder.
    int timesDecoded(int frame) const;
    // Whether the worker still decodes what was asked for.
    bool isDecoding() const;

    // On News::wholeIndexRead: takes the whole index over and asks for the
    // ends it numbers; whether the number of frames is news by it, where it
    // was not known before or the whole index counts otherwise. Where the
    // recording could not be read again, whoever asks for the count hears
    // of it.
    bool takeWholeIndex();

private:
    const std::shared_ptr<const FrameIndex>& wholeIndex() const;
    bool wholeIndexRead() const;
    void adoptWholeIndex() const;
    void startReadingWholeIndex() const;
    int framesIn(const FrameIndex& index) const;
    std::optional<int> placed(int number) const;
    int framesWithinTheCache() const;
    int framesAhead() const;
    FrameCache::Span endOfRecording(const FrameIndex& index) const;
    std::vector<FrameCache::Span> spansWanted(int number, const FrameIndex& index, FrameCache::Span end) const;
    void askFor(int number);
    void post(Mailbox::News news) const;

    // Set at opening, read by any thread.
    QSize ownSize_;
    AVPixelFormat pixelFormat_ = AV_PIX_FMT_NONE;
    double framesPerSecond_ = 25;
    int quarterTurns_ = 0;
    const std::shared_ptr<Mailbox> news_;
    // Stopped by the opening's stop and by the destructor: every reader of
    // the file gives up.
    std::stop_source stop_;
    std::stop_callback<std::function<void()>> stopWithOpening_;

    // The user's.
    QSize keptSize_;
    int shown_ = 0;  // the frame asked for before, for the way the student goes
    bool goneOn_ = false;  // past the first frame: see goOn()
    QString path_;         // for the whole index, read once gone on
    // The reader that indexed the ends without their data, where there is
    // one: it goes on to the whole index.
    mutable std::unique_ptr<Demuxer> indexing_;
    // The start's index until the whole one has been read and taken over.
    mutable std::shared_ptr<const FrameIndex> index_;
    mutable bool whole_ = false;
    mutable bool countNews_ = false;  // counted first or otherwise by the whole index, and not yet told
    std::optional<int> awaited_;      // the frame asked for without waiting, on its way

    // Any thread's, each with a lock of its own.
    mutable FrameCache cache_;
    mutable std::shared_future<std::shared_ptr<const FrameIndex>> reading_;  // set by the reader
    std::unique_ptr<DecodingWorker> worker_;
    mutable std::jthread reader_;  // last: stopped and joined first
};

}  // namespace video::ffmpeg
