/*
 * Hands frames from the calling thread to one maker thread and images back, all through state
 * guarded by a single mutex. A request for a picture not yet made fills a one-place slot that the
 * maker empties before it touches the queue of likely frames. Finished pictures go into a short
 * list, where the caller finds them by asking again after the news.
 */
#include "PictureMaker.h"

#include <algorithm>
#include <utility>

namespace video::ffmpeg {

PictureMaker::PictureMaker(std::shared_ptr<Mailbox> news, int quarterTurns)
    : news_(std::move(news)), quarterTurns_(quarterTurns),
      thread_([this](std::stop_token stop) { work(std::move(stop)); })
{}

// The thread, stopped, wakes from its wait and ends after the picture in hand.
PictureMaker::~PictureMaker() = default;

const PictureMaker::Picture* PictureMaker::madeFor(const FrameCache::Frame& frame, QSize size) const
{
    // Call with the lock held, and use the pointer no longer than that: the maker drops old
    // pictures from this list.
    const auto found =
        std::find_if(made_.begin(), made_.end(), [&](const Picture& made) { return made.isOf(frame, size); });
    return found == made_.end() ? nullptr : &*found;
}

bool PictureMaker::isAsked(const FrameCache::Frame& frame, QSize size) const
{
    return std::any_of(ahead_.begin(), ahead_.end(), [&](const Picture& ahead) { return ahead.isOf(frame, size); });
}

std::optional<QImage> PictureMaker::pictureOf(const FrameCache::Frame& frame, QSize size)
{
    const std::lock_guard lock(mutex_);
    if (const Picture* made = madeFor(frame, size))
        return made->image;
    // Already being converted, so it is only marked to be told of; an older request still waiting
    // is dropped.
    if (inHand_ && inHand_->isOf(frame, size)) {
        inHandTold_ = true;
        wanted_.reset();
    } else if (!wanted_ || !wanted_->isOf(frame, size)) {
        wanted_ = Picture{frame, size, {}};
        asked_.notify_all();
    }
    return std::nullopt;
}

void PictureMaker::makeAhead(std::vector<FrameCache::Frame> frames, QSize size)
{
    const std::lock_guard lock(mutex_);
    ahead_.clear();
    // Null frames and repeats are skipped. The picture in hand is not looked at here, so it may be
    // queued again; work() drops it then.
    for (FrameCache::Frame& frame : frames)
        if (frame && !madeFor(frame, size) && !isAsked(frame, size))
            ahead_.push_back({std::move(frame), size, {}});
    asked_.notify_all();
}

int PictureMaker::picturesMade() const
{
    const std::lock_guard lock(mutex_);
    return picturesMade_;
}

void PictureMaker::work(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!asked_.wait(lock, stop, [this] { return wanted_ || !ahead_.empty(); }))
            return;
        inHandTold_ = wanted_.has_value();
        if (inHandTold_) {
            inHand_ = std::exchange(wanted_, std::nullopt);
        } else {
            inHand_ = std::move(ahead_.front());
            ahead_.erase(ahead_.begin());
            // Made since it was queued. A wanted picture needs no such check, as pictureOf looked
            // through the made and the one in hand first.
            if (madeFor(inHand_->frame, inHand_->size)) {
                inHand_.reset();
                continue;
            }
        }
        // A copy, since pictureOf compares against inHand_ while the lock is released for the
        // conversion.
        Picture picture = *inHand_;
        lock.unlock();
        picture.image = converter_.convert(*picture.frame, picture.size, quarterTurns_);
        lock.lock();
        ++picturesMade_;
        made_.push_back(std::move(picture));
        // With four kept, a fifth pushes out the oldest.
        if (made_.size() > kKept)
            made_.pop_front();
        inHand_.reset();
        // Read only now, because pictureOf may have set it during the conversion.
        if (inHandTold_ && news_)
            news_->post(Mailbox::News::frameReady);
    }
}

}  // namespace video::ffmpeg
