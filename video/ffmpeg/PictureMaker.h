#pragma once

#include "FrameCache.h"
#include "FrameConverter.h"

#include "video/VideoStage.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace video::ffmpeg {

// Makes the pictures shown of decoded frames on a thread of its own: turned
// upright, coloured and fitted to the display. The interface thread only takes
// a picture made; making one there held it 1.4 to 3 ms for a 160 x 120 frame
// shown at 735 x 566, and 60 ms for the first frame of a 4K recording.
//
// A picture asked for and not made yet is made at once, and the mailbox hears
// News::frameReady once it is; the frames likely asked next are made ahead
// where nothing is asked meanwhile. It keeps the few pictures made last, each
// with the decoded frame it was made of.
//
// Who touches what: pictureOf and makeAhead are for the thread that uses the
// recording; the rest is under the lock, shared with the maker's thread.
class PictureMaker {
public:
    PictureMaker(std::shared_ptr<Mailbox> news, int quarterTurns);
    ~PictureMaker();

    // The picture of the frame at the size, where it has been made; else
    // none, and it is made next, in place of any asked for before.
    std::optional<QImage> pictureOf(const FrameCache::Frame& frame, QSize size);
    // Makes the pictures of these frames at the size after the one asked
    // for, in place of those asked ahead before; none is told of.
    void makeAhead(std::vector<FrameCache::Frame> frames, QSize size);

    // How many pictures the thread has made, for what a walk costs.
    int picturesMade() const;

    // The pictures kept, beside the one being made and those asked ahead.
    static constexpr std::size_t kKept = 4;

private:
    struct Picture {
        FrameCache::Frame frame;  // held, so that no other frame takes its address
        QSize size;
        QImage image;  // null until made
        bool isOf(const FrameCache::Frame& other, QSize otherSize) const { return frame == other && size == otherSize; }
    };
    const Picture* madeFor(const FrameCache::Frame& frame, QSize size) const;
    bool isAsked(const FrameCache::Frame& frame, QSize size) const;
    void work(std::stop_token stop);

    const std::shared_ptr<Mailbox> news_;
    const int quarterTurns_;

    mutable std::mutex mutex_;
    std::condition_variable_any asked_;
    std::optional<Picture> wanted_;  // asked for, to be told of once made
    std::optional<Picture> inHand_;  // being made, its image not yet
    bool inHandTold_ = false;        // ... and to be told of: it has been asked for
    std::vector<Picture> ahead_;     // the frames likely asked next, the likeliest first
    std::deque<Picture> made_;       // the last made last
    int picturesMade_ = 0;

    // The maker thread's.
    FrameConverter converter_;

    std::jthread thread_;  // last: it starts once everything else is there
};

}  // namespace video::ffmpeg
