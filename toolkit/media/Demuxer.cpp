#include "Demuxer.h"

#include "toolkit/Error.h"

#include <QFile>

#include <limits>
#include <vector>

namespace toolkit::media {

namespace {

InputPtr openInput(const QString& path)
{
    startMediaStage();
    // Only plain files: a playlist or a text file naming a network address
    // must not make the player reach out of the local disk.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        throwLibraryError(opened);
    return InputPtr(raw);
}

void findStreamInfo(AVFormatContext& input)
{
    // Finding the streams' parameters may decode a frame of each; a frame
    // declared huge must be refused there too, before it is allocated.
    std::vector<AVDictionary*> decoderOptions(input.nb_streams, nullptr);
    for (AVDictionary*& options : decoderOptions)
        av_dict_set_int(&options, "max_pixels", kLargestFramePixels, 0);
    const int probed = avformat_find_stream_info(&input, decoderOptions.data());
    for (AVDictionary*& options : decoderOptions)
        av_dict_free(&options);
    if (probed < 0)
        throwLibraryError(probed);
}

}  // namespace

Demuxer::Demuxer(const QString& path) : input_(openInput(path))
{
    findStreamInfo(*input_);
    streamIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex_ < 0)
        throw Error(QStringLiteral("no video stream"));
    // The frame size the container declares, refused before anything of
    // that size is allocated; the display and the capture are made at it.
    picture::ensurePictureFits(stream().codecpar->width, stream().codecpar->height);
    for (unsigned i = 0; i < input_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_)
            input_->streams[i]->discard = AVDISCARD_ALL;
}

bool Demuxer::read(AVPacket& packet)
{
    for (;;) {
        av_packet_unref(&packet);
        if (av_read_frame(input_.get(), &packet) < 0)
            return false;
        if (packet.stream_index == streamIndex_)
            return true;
    }
}

bool Demuxer::seekAtOrBefore(std::int64_t decodingTimestamp)
{
    return av_seek_frame(input_.get(), streamIndex_, decodingTimestamp, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool Demuxer::seekToStart()
{
    constexpr auto earliest = std::numeric_limits<std::int64_t>::min();
    constexpr auto latest = std::numeric_limits<std::int64_t>::max();
    if (avformat_seek_file(input_.get(), streamIndex_, earliest, earliest, latest, 0) >= 0)
        return true;
    // A raw elementary stream has no timestamps to seek by; its first byte
    // is its start.
    return av_seek_frame(input_.get(), -1, 0, AVSEEK_FLAG_BYTE) >= 0;
}

}  // namespace toolkit::media
