#pragma once

#include "Av.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <stop_token>

namespace video::ffmpeg {

// The container layer: opens a recording, picks its video stream and hands
// out that stream's packets in decoding order. Other streams are discarded
// unread. A stop requested makes the library give up every read at once,
// opening included, as at the end of the file: a recording let go of never
// waits for a slow or stalled disk.
class Demuxer {
public:
    // Throws toolkit::Error with the library's text when the file cannot be
    // opened (or the stop came first), openRegularFile's when it is no
    // regular file, or "В файле нет видеопотока" when it holds none.
    explicit Demuxer(const QString& path, std::stop_token stop = {});
    // The same file again, its streams taken as the first reader found them
    // where the opening finds the same ones: the file's packets are not
    // probed a second time.
    Demuxer(const Demuxer& first, const QString& path);
    ~Demuxer();

    const AVStream& stream() const { return *input_->streams[streamIndex_]; }

    // A reader of its own over the same file for indexing, stopped with this
    // one: it hands out the packets of the video stream with their
    // timestamps and flags, their data left unread (what it holds is
    // anything), so that the index of a recording of gigabytes costs the
    // reading of its header only. Only where the container's table tells
    // where every packet's data lies and that the data is the packet whole
    // (MP4 and its kin); none elsewhere, nor where the file has changed.
    std::unique_ptr<Demuxer> openedForIndexing() const;

    // A reader of its own over the same file, stopped with this one, for
    // decoding elsewhere in it meanwhile. Throws toolkit::Error where the file cannot be opened again,
    // or has changed since this one opened it.
    std::unique_ptr<Demuxer> openedAgain() const;

    // A packet as the container's own table lists it.
    struct Listed {
        std::int64_t decodingTime = 0;
        bool keyframe = false;
        bool discarded = false;
    };
    struct Listing {
        int packets = 0;
        int frames = 0;  // the packets not discarded
    };
    // How many packets, in decoding order, the container's table lists for
    // the stream, where it keeps one of every packet (MP4 and AVI do) and the
    // file holds every one in full; none otherwise.
    Listing listing() const;
    // Packet N of that table, N < the packets of listing().
    Listed listedPacket(int packet) const;

    // The next packet of the video stream; false at the end of the file, or
    // where a damaged file cannot be read further.
    bool read(AVPacket& packet);

    // Positions the reader at a keyframe at or before the given timestamp,
    // as far as the container's own index allows (by presentation or by
    // decoding times, as the container seeks); false when the container
    // cannot seek there.
    bool seekAtOrBefore(std::int64_t timestamp);
    // Positions the reader at the first packet of the file.
    bool seekToStart();

private:
    // The file's size and time of change, to know it again; unset where the
    // path names nothing the system can look at.
    struct Stamp {
        std::int64_t size = -1;
        std::int64_t changedSeconds = -1;
        std::int64_t changedNanoseconds = -1;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);
    void pickVideoStream();
    static int stopRequested(void* stop);
    class UnreadData;
    Demuxer(const Demuxer& first, std::unique_ptr<UnreadData> unread);
    bool takeStreamsOf(const Demuxer& first);

    QString path_;
    Stamp stamp_;
    std::stop_token stop_;  // before input_: the library asks it until the input is closed
    std::unique_ptr<UnreadData> unread_;  // before input_, which reads through it; none for a plain reader
    InputPtr input_;
    int streamIndex_ = -1;
};

}  // namespace video::ffmpeg
