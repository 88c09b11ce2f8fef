#include "FrameSource.h"

#include "DecodingWorker.h"
#include "Demuxer.h"

#include "toolkit/Error.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <utility>

namespace video::ffmpeg {

namespace {

constexpr double kUsualFrameRate = 25;

double framesPerSecondOf(const AVStream& stream)
{
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return av_q2d(rate);
    return kUsualFrameRate;
}

int quarterTurnsOf(const AVStream& stream)
{
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(std::int32_t))
        return 0;
    // The matrix turns counterclockwise; an angle between quarter turns goes
    // to the nearest one.
    const double counterclockwise = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(data));
    if (!std::isfinite(counterclockwise))
        return 0;
    const long turns = std::lround(-counterclockwise / 90) % 4;
    return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

// How far ahead the worker decodes in the way the student goes, at most: a
// group of pictures of 250 frames is crossed in 150 presses, time enough to
// decode the group before it. The frames kept for it, together with those
// kept at the two ends, take well under the cache's bound, so the frames it
// decodes beyond them find room too.
constexpr int kMostFramesAhead = 150;
// The frames decoded ahead before the end of the recording, which is decoded
// beside them right after opening: the presses of the first moments. Each
// frame more takes from the end's decoding (at 1080p a camera's frame keeps a
// core busy for some 40 ms), and a press past them asks for the next few.
constexpr int kNextFewPresses = 4;

}  // namespace

FrameSource::FrameSource(const QString& path, std::shared_ptr<Mailbox> news, std::stop_token stop,
                         std::size_t cacheLimit)
    : news_(std::move(news)),
      stopWithOpening_(std::move(stop), [this] { stop_.request_stop(); }),
      cache_(cacheLimit)
{
    auto demuxer = std::make_unique<Demuxer>(path, stop_.get_token());
    const AVStream& stream = demuxer->stream();
    ownSize_ = QSize(stream.codecpar->width, stream.codecpar->height);
    pixelFormat_ = static_cast<AVPixelFormat>(stream.codecpar->format);
    framesPerSecond_ = framesPerSecondOf(stream);
    quarterTurns_ = quarterTurnsOf(stream);
    // Where the container tells where every packet lies, its ends are
    // indexed without reading their data, which only the first frame's
    // decoding reads, the rest later.
    indexing_ = demuxer->openedForIndexing();
    index_ = std::make_shared<const FrameIndex>(FrameIndex::scanEnds(indexing_ ? *indexing_ : *demuxer));
    // A stop during the reading of the ends cuts them short: nothing is to
    // be made of what was read.
    if (stop_.stop_requested())
        throwLibraryError(AVERROR_EXIT);
    if (index_->isWhole() && index_->frameCount() == 0)
        throw toolkit::Error(QStringLiteral("В видеозаписи нет ни одного кадра"));
    worker_ = std::make_unique<DecodingWorker>(std::move(demuxer), cache_, news_);
    whole_ = index_->isWhole();
    path_ = path;
}

// Every reader gives up first, so that the threads end at once.
FrameSource::~FrameSource() { stop_.request_stop(); }

void FrameSource::startReadingWholeIndex() const
{
    if (whole_ || reading_.valid())
        return;
    std::promise<std::shared_ptr<const FrameIndex>> promise;
    reading_ = promise.get_future().share();
    reader_ = std::jthread([this, indexing = std::move(indexing_), promise = std::move(promise)](
                               std::stop_token stop) mutable {
        try {
            if (indexing && !indexing->seekToStart())
                indexing.reset();
            if (!indexing)
                indexing = std::make_unique<Demuxer>(path_, stop_.get_token());
            promise.set_value(std::make_shared<const FrameIndex>(FrameIndex::scan(*indexing, stop)));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        if (!stop.stop_requested() && !stop_.stop_requested())
            post(Mailbox::News::wholeIndexRead);
    });
}

void FrameSource::post(Mailbox::News news) const
{
    if (news_)
        news_->post(news);
}

QSize FrameSource::frameSize() const { return quarterTurns_ % 2 ? ownSize_.transposed() : ownSize_; }

bool FrameSource::takeWholeIndex()
{
    try {
        askFor(shown_);
    } catch (const toolkit::Error&) {
        // The recording could not be read again: whoever waits for the count
        // hears of it when asking for it, and so does the next press.
        countNews_ = true;
    }
    return std::exchange(countNews_, false);
}

int FrameSource::waitForFrameCount() const
{
    // Where the container lists every packet the count is known from the
    // start; else it waits for the whole index.
    return knowsFrameCount() ? framesKnown() : framesIn(index());
}

int FrameSource::framesIn(const FrameIndex& index) const
{
    // Decoding may find the stream's end short of the index's last frame.
    return std::min(index.frameCount(), std::max(worker_->framesFound(), 1));
}

bool FrameSource::knowsFrameCount() const { return index_->knowsFrameCount() || wholeIndexRead(); }

int FrameSource::framesKnown() const { return framesIn(wholeIndexRead() ? index() : *index_); }

const FrameIndex& FrameSource::index() const { return *wholeIndex(); }

const std::shared_ptr<const FrameIndex>& FrameSource::wholeIndex() const
{
    if (!whole_)
        adoptWholeIndex();
    return index_;
}

bool FrameSource::wholeIndexRead() const
{
    return whole_ || (reading_.valid() && reading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void FrameSource::adoptWholeIndex() const
{
    startReadingWholeIndex();
    std::shared_ptr<const FrameIndex> whole = reading_.get();  // throws what reading met
    if (whole->frameCount() == 0)
        throw toolkit::Error(QStringLiteral("В видеозаписи нет ни одного кадра"));
    // Frames decoded by the ends' index keep their numbers where the whole
    // index agrees on the packet that carries them.
    const FrameIndex& ends = *index_;
    cache_.removeIf([&](int frame) { return !whole->sameFrame(frame, ends); });
    countNews_ = !ends.knowsFrameCount() || whole->frameCount() != ends.frameCount();
    index_ = std::move(whole);
    whole_ = true;
}

void FrameSource::setShownSize(QSize size) { keptSize_ = quarterTurns_ % 2 ? size.transposed() : size; }

int FrameSource::lastError() const { return worker_->lastError(); }

int FrameSource::timesDecoded(int frame) const { return worker_->timesDecoded(frame); }

bool FrameSource::isDecoding() const { return !worker_->isIdle(); }

std::optional<int> FrameSource::placed(int number) const
{
    // The first frames need only the start of the recording; a frame that
    // the ends' index does not number needs the whole index.
    int placed = std::max(number, 0);
    if (knowsFrameCount())
        placed = std::min(placed, framesKnown() - 1);
    if (index_->isNumbered(placed))
        return placed;
    if (!wholeIndexRead())
        return std::nullopt;
    return std::min(placed, index().frameCount() - 1);
}

void FrameSource::goOn()
{
    if (std::exchange(goneOn_, true))
        return;
    askFor(shown_);
    startReadingWholeIndex();
}

FrameSource::Shown FrameSource::frame(int number)
{
    Shown shown = frameAlone(number);
    goOn();
    return shown;
}

FrameSource::Shown FrameSource::frameAlone(int number)
{
    Shown shown;
    const std::optional<int> at = placed(number);
    // A frame the ends do not number waits for the whole index.
    if (!at)
        goOn();
    shown.number = at ? *at : std::min(std::max(number, 0), index().frameCount() - 1);
    askFor(shown.number);
    shown.frame = cache_.find(shown.number);
    if (!shown.frame)
        shown.frame = worker_->waitFor(shown.number);
    if (!shown.frame)
        shown.frame = cache_.nearest(shown.number, &shown.number);
    shown_ = shown.number;
    return shown;
}

std::optional<FrameSource::Shown> FrameSource::frameAtOnce(int number)
{
    const std::optional<int> at = placed(number);
    // The first frame asked for again (for its picture) waits for goOn()
    // still; any other frame goes on.
    if (!at || *at != shown_)
        goOn();
    if (!at) {
        // News::wholeIndexRead comes for it, in place of the news of the
        // frame asked for before.
        worker_->forgetAwaited();
        awaited_.reset();
        return std::nullopt;
    }
    // Asked again on the news of it, the frame is taken as decoding left it:
    // asked anew, one that cannot be decoded would be tried again and again.
    const bool told = std::exchange(awaited_, std::nullopt) == at && !worker_->awaits(*at);
    if (!told)
        askFor(*at);
    std::optional<FrameCache::Frame> found = told ? cache_.find(*at) : worker_->findOrAwait(*at);
    if (!found) {
        awaited_ = at;
        return std::nullopt;
    }
    Shown shown{*at, std::move(*found)};
    if (!shown.frame)
        shown.frame = cache_.nearest(*at, &shown.number);
    shown_ = shown.number;
    return shown;
}

void FrameSource::askFor(int number)
{
    const std::shared_ptr<const FrameIndex> index = wholeIndexRead() ? wholeIndex() : index_;
    const FrameCache::Span end = goneOn_ ? endOfRecording(*index) : FrameCache::Span{};
    std::vector<FrameCache::Span> spans =
        goneOn_ ? spansWanted(number, *index, end) : std::vector{FrameCache::Span{number, number}};
    cache_.keep(number, spans);
    if (std::none_of(spans.begin(), spans.end(), [this](FrameCache::Span span) {
            const FrameCache::Span missing = cache_.missingIn(span);
            return missing.first <= missing.last;
        }))
        return;
    worker_->request({index, keptSize_, std::move(spans), end});
}

int FrameSource::framesWithinTheCache() const
{
    // Frames come out at the size they are kept at, or at their own where
    // that is smaller; their planes take what the pixel format says.
    const auto pixels = [](QSize size) { return std::int64_t{size.width()} * size.height(); };
    const QSize kept = !keptSize_.isEmpty() && pixels(keptSize_) < pixels(ownSize_) ? keptSize_ : ownSize_;
    const int bytes = av_image_get_buffer_size(pixelFormat_, kept.width(), kept.height(), 1);
    const std::int64_t perFrame = bytes > 0 ? bytes : 4 * pixels(kept);
    return static_cast<int>(std::min<std::int64_t>(cache_.limit() / std::max<std::int64_t>(perFrame, 1), INT_MAX));
}

int FrameSource::framesAhead() const { return std::min(kMostFramesAhead, framesWithinTheCache() / 3); }

FrameCache::Span FrameSource::endOfRecording(const FrameIndex& index) const
{
    // Within the last group: next, right after opening, waits for the end,
    // and frames of the group before would be decoded from its keyframe
    // first. The next few presses back from the last frame find theirs all
    // the same; the group before comes as the student heads back.
    const int last = framesIn(index) - 1;
    const int lastGroup = index.keyframeFor(last, std::max(0, last - framesAhead() / 2));
    const int nextFewPresses = std::max(0, last - kNextFewPresses);
    const auto [first, numberedLast] = index.numberedWithin(std::min(lastGroup, nextFewPresses), last);
    return {first, numberedLast};
}

std::vector<FrameCache::Span> FrameSource::spansWanted(int number, const FrameIndex& index,
                                                       FrameCache::Span end) const
{
    const int last = framesIn(index) - 1;
    const int ahead = framesAhead();
    // From the last frame (next) there is no way but back; from the first
    // (previous, opening) none but on.
    const bool back = number == last || (number != 0 && number < shown_);
    const auto heading = [&](int frames) {
        return back ? FrameCache::Span{std::max(0, number - frames), number}
                    : FrameCache::Span{number, std::min(last, number + frames)};
    };
    // The next few presses first, then the end of the recording (next: the
    // whole last group to decode, the longest wait of all, and asked for
    // right after opening), then the rest of the way ahead. Only frames the
    // index numbers can be decoded.
    std::vector<FrameCache::Span> spans;
    for (const FrameCache::Span span :
         {FrameCache::Span{number, number}, heading(std::min(kNextFewPresses, ahead)),
          end, heading(ahead / 2), heading(ahead),
          FrameCache::Span{0, std::min(last, ahead / 4)}}) {
        const auto [first, numberedLast] = index.numberedWithin(span.first, span.last);
        if (first <= numberedLast)
            spans.push_back({first, numberedLast});
    }
    return spans;
}

}  // namespace video::ffmpeg
