#include "Demuxer.h"

#include "toolkit/Error.h"
#include "toolkit/FileName.h"
#include "toolkit/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace video::ffmpeg {

namespace {

InputPtr openInput(const QString& path, const AVIOInterruptCB& interrupt)
{
    startMediaStage();
    const toolkit::picture::FileDescriptor file = toolkit::picture::openRegularFile(path);
    if (!file.isOpen())
        throwLibraryError(AVERROR(errno));
    // The library opens the file checked here, by its descriptor's name, so
    // that nothing put under the path since can take its place. The name
    // has no extension: the library tells every container the player takes
    // by its content.
    const QByteArray checkedFile = "/proc/self/fd/" + QByteArray::number(file.get());
    // Only plain files: a playlist or a text file naming a network address
    // must not make the player reach out of the local disk.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throwLibraryError(AVERROR(ENOMEM));
    raw->interrupt_callback = interrupt;
    const int opened = avformat_open_input(&raw, checkedFile.constData(), nullptr, &options);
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

// MP4 (and its kin) and AVI keep a table of every packet, read with the
// header; the other containers list keyframes at most, or nothing.
bool listsEveryPacket(const AVInputFormat& format)
{
    return std::strcmp(format.name, "avi") == 0 || std::strncmp(format.name, "mov,", 4) == 0;
}

}  // namespace

Demuxer::Demuxer(const QString& path, std::stop_token stop)
    : path_(path), stamp_(stampOf(path)), stop_(std::move(stop)), input_(openInput(path, {&stopRequested, &stop_}))
{
    findStreamInfo(*input_);
    streamIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    pickVideoStream();
}

Demuxer::Demuxer(const Demuxer& first, const QString& path)
    : path_(path), stamp_(first.stamp_), stop_(first.stop_), input_(openInput(path, {&stopRequested, &stop_}))
{
    // Probing reads and decodes the start of every stream, beside the first
    // reader decoding there. The header that declares the streams declares
    // them as before; where streams are found only in the packets (MPEG
    // transport and program streams), they are looked for again.
    const bool declared = !(input_->ctx_flags & AVFMTCTX_NOHEADER) && input_->nb_streams == first.input_->nb_streams &&
                          input_->iformat == first.input_->iformat &&
                          input_->streams[first.streamIndex_]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    if (!declared) {
        findStreamInfo(*input_);
        streamIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    } else {
        streamIndex_ = first.streamIndex_;
        const int copied = avcodec_parameters_copy(input_->streams[streamIndex_]->codecpar, first.stream().codecpar);
        if (copied < 0)
            throwLibraryError(copied);
    }
    pickVideoStream();
}

void Demuxer::pickVideoStream()
{
    if (streamIndex_ < 0)
        throw toolkit::Error(QStringLiteral("В файле нет видеопотока"));
    // The frame size the container declares, refused before anything of
    // that size is allocated; the display and the capture are made at it.
    toolkit::picture::ensurePictureFits(stream().codecpar->width, stream().codecpar->height);
    for (unsigned i = 0; i < input_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_)
            input_->streams[i]->discard = AVDISCARD_ALL;
}

int Demuxer::stopRequested(void* stop) { return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0; }

Demuxer::Stamp Demuxer::stampOf(const QString& path)
{
    // Looked at by the name's own bytes: a name that is not UTF-8 read back
    // as text would name another file, or none.
    struct stat status {};
    if (::stat(toolkit::bytesOfFileName(path).constData(), &status) != 0)
        return {};
    return {status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::unique_ptr<Demuxer> Demuxer::openedAgain() const
{
    // A pipe or a device put in the file's place has another stamp, and
    // the opening refuses it too: opened, it would wait for data that never
    // comes.
    if (stampOf(path_) != stamp_)
        throw toolkit::Error(QStringLiteral("the recording cannot be opened again as it was"));
    return std::make_unique<Demuxer>(*this, path_);
}

Demuxer::Listing Demuxer::listing() const
{
    if (!listsEveryPacket(*input_->iformat))
        return {};
    AVStream* listed = input_->streams[streamIndex_];
    const std::int64_t fileSize = avio_size(input_->pb);
    Listing listing;
    listing.packets = avformat_index_get_entries_count(listed);
    for (int i = 0; i < listing.packets; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(listed, i);
        // A table written ahead of the data still lists what a file cut
        // short has lost; an empty entry is no frame to count on.
        if (entry->size <= 0 || (fileSize >= 0 && entry->pos + entry->size > fileSize))
            return {};
        listing.frames += (entry->flags & AVINDEX_DISCARD_FRAME) ? 0 : 1;
    }
    return listing;
}

Demuxer::Listed Demuxer::listedPacket(int packet) const
{
    const AVIndexEntry* entry = avformat_index_get_entry(input_->streams[streamIndex_], packet);
    return {entry->timestamp, (entry->flags & AVINDEX_KEYFRAME) != 0, (entry->flags & AVINDEX_DISCARD_FRAME) != 0};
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

}  // namespace video::ffmpeg
