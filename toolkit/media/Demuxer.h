#pragma once

#include "Av.h"

#include <QString>

#include <cstdint>

namespace toolkit::media {

// The container layer: opens a recording, picks its video stream and hands
// out that stream's packets in decoding order. Other streams are discarded
// unread.
class Demuxer {
public:
    // Throws toolkit::Error with the library's text when the file cannot be
    // opened, or "no video stream" when it holds none.
    explicit Demuxer(const QString& path);

    const AVStream& stream() const { return *input_->streams[streamIndex_]; }

    // The next packet of the video stream; false at the end of the file, or
    // where a damaged file cannot be read further.
    bool read(AVPacket& packet);

    // Positions the reader at a keyframe at or before the given decoding
    // timestamp, as far as the container's own index allows; false when the
    // container cannot seek there.
    bool seekAtOrBefore(std::int64_t decodingTimestamp);
    // Positions the reader at the first packet of the file.
    bool seekToStart();

private:
    InputPtr input_;
    int streamIndex_ = -1;
};

}  // namespace toolkit::media
