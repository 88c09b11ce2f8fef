#include "Demuxer.h"

#include "toolkit/Error.h"
#include "toolkit/input/FileName.h"
#include "toolkit/input/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace video::ffmpeg {

namespace {

toolkit::input::FileDescriptor openChecked(const QString& path)
{
    startMediaStage();
    toolkit::input::FileDescriptor file = toolkit::input::openRegularFile(path);
    if (!file.isOpen())
        throwLibraryError(AVERROR(errno));
    return file;
}

// The file opened and checked, read by the library itself, or through the
// reader given.
InputPtr openInput(const toolkit::input::FileDescriptor& file, const AVIOInterruptCB& interrupt,
                   AVIOContext* reader = nullptr)
{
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
    raw->pb = reader;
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
// header; the other containers list keyframes at most, or nothing. MP4's
// table gives where each packet's data lies, and nothing else lies there;
// AVI's where its chunk lies, a header before the data.
bool isMp4(const AVInputFormat& format) { return std::strncmp(format.name, "mov,", 4) == 0; }
bool listsEveryPacket(const AVInputFormat& format) { return std::strcmp(format.name, "avi") == 0 || isMp4(format); }

// Whether every packet the stream's table lists has data, all of it within
// the file: a table written ahead of the data still lists what a file cut
// short has lost.
bool everyListedPacketInFile(const AVStream& stream, std::int64_t fileSize)
{
    const int listed = avformat_index_get_entries_count(&stream);
    for (int i = 0; i < listed; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(const_cast<AVStream*>(&stream), i);
        if (entry->size <= 0 || (fileSize >= 0 && entry->pos + entry->size > fileSize))
            return false;
    }
    return true;
}

}  // namespace

// The file read through the system's calls, the byte ranges of the video
// packets' data passed over: a read that starts in one returns at once, to
// its end at most, leaving the bytes asked for as they were.
class Demuxer::UnreadData {
public:
    // Ranges as [first byte, byte after the last).
    using Range = std::pair<std::int64_t, std::int64_t>;

    UnreadData(toolkit::input::FileDescriptor file, std::vector<Range> unread, std::stop_token stop)
        : file_(std::move(file)), unread_(std::move(unread)), stop_(std::move(stop))
    {
        std::sort(unread_.begin(), unread_.end());
        constexpr int kBufferSize = 1 << 15;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        if (buffer)
            context_ = avio_alloc_context(buffer, kBufferSize, 0, this, &UnreadData::read, nullptr, &UnreadData::seek);
        if (!context_) {
            av_free(buffer);
            throwLibraryError(AVERROR(ENOMEM));
        }
    }
    ~UnreadData()
    {
        av_freep(&context_->buffer);
        avio_context_free(&context_);
    }
    UnreadData(const UnreadData&) = delete;
    UnreadData& operator=(const UnreadData&) = delete;

    const toolkit::input::FileDescriptor& file() const { return file_; }
    AVIOContext* context() const { return context_; }

private:
    static int read(void* opaque, std::uint8_t* buffer, int size) { return static_cast<UnreadData*>(opaque)->read(buffer, size); }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        return static_cast<UnreadData*>(opaque)->seek(offset, whence);
    }

    int read(std::uint8_t* buffer, int size)
    {
        if (stop_.stop_requested())
            return AVERROR_EXIT;
        // The first range that ends past the position: the position lies in
        // it, or the bytes before it are to be read.
        const auto next = std::upper_bound(unread_.begin(), unread_.end(), position_,
                                           [](std::int64_t position, const Range& range) { return position < range.second; });
        std::int64_t wanted = size;
        if (next != unread_.end() && next->first <= position_) {
            wanted = std::min(wanted, next->second - position_);
            position_ += wanted;
            return static_cast<int>(wanted);
        }
        if (next != unread_.end())
            wanted = std::min(wanted, next->first - position_);
        const ssize_t got = ::pread(file_.get(), buffer, static_cast<std::size_t>(wanted), position_);
        if (got < 0)
            return AVERROR(errno);
        if (got == 0)
            return AVERROR_EOF;
        position_ += got;
        return static_cast<int>(got);
    }

    std::int64_t seek(std::int64_t offset, int whence)
    {
        struct stat status {};
        if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE || whence == SEEK_END) {
            if (::fstat(file_.get(), &status) != 0)
                return AVERROR(errno);
            if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE)
                return status.st_size;
        }
        const std::int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? status.st_size : 0;
        if (base + offset < 0)
            return AVERROR(EINVAL);
        position_ = base + offset;
        return position_;
    }

    toolkit::input::FileDescriptor file_;
    std::vector<Range> unread_;  // sorted, apart
    std::stop_token stop_;
    AVIOContext* context_ = nullptr;
    std::int64_t position_ = 0;
};

Demuxer::Demuxer(const QString& path, std::stop_token stop)
    : path_(path),
      stamp_(stampOf(path)),
      stop_(std::move(stop)),
      input_(openInput(openChecked(path), {&stopRequested, &stop_}))
{
    findStreamInfo(*input_);
    streamIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    pickVideoStream();
}

Demuxer::Demuxer(const Demuxer& first, const QString& path)
    : path_(path),
      stamp_(first.stamp_),
      stop_(first.stop_),
      input_(openInput(openChecked(path), {&stopRequested, &stop_}))
{
    if (!takeStreamsOf(first)) {
        findStreamInfo(*input_);
        streamIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    }
    pickVideoStream();
}

Demuxer::Demuxer(const Demuxer& first, std::unique_ptr<UnreadData> unread)
    : path_(first.path_),
      stamp_(first.stamp_),
      stop_(first.stop_),
      unread_(std::move(unread)),
      input_(openInput(unread_->file(), {&stopRequested, &stop_}, unread_->context()))
{
    if (!takeStreamsOf(first))
        throw toolkit::Error(QStringLiteral("the recording's streams are not those it had"));
    pickVideoStream();
    // The packets as the table lists them: a parser would read the data that
    // is not there, and the library would take their flags from it.
    input_->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
}

Demuxer::~Demuxer() = default;

bool Demuxer::takeStreamsOf(const Demuxer& first)
{
    // Probing reads and decodes the start of every stream, beside the first
    // reader decoding there. The opening finds the streams as before, with
    // the parameters the first reader's probing found; where it finds other
    // streams, or none yet (an MPEG program stream finds them in its packets
    // only), they are looked for again.
    const bool declared = input_->nb_streams == first.input_->nb_streams && input_->iformat == first.input_->iformat &&
                          input_->streams[first.streamIndex_]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    if (!declared)
        return false;
    streamIndex_ = first.streamIndex_;
    const int copied = avcodec_parameters_copy(input_->streams[streamIndex_]->codecpar, first.stream().codecpar);
    if (copied < 0)
        throwLibraryError(copied);
    return true;
}

void Demuxer::pickVideoStream()
{
    if (streamIndex_ < 0)
        throw toolkit::Error(QStringLiteral("В файле нет видеопотока"));
    // The frame size the container declares, refused before anything of
    // that size is allocated; the display and the capture are made at it.
    toolkit::input::ensurePictureFits(stream().codecpar->width, stream().codecpar->height);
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
    if (::stat(toolkit::input::bytesOfFileName(path).constData(), &status) != 0)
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

std::unique_ptr<Demuxer> Demuxer::openedForIndexing() const
{
    AVStream* listed = input_->streams[streamIndex_];
    if (!isMp4(*input_->iformat) || !everyListedPacketInFile(*listed, avio_size(input_->pb)))
        return nullptr;
    std::vector<UnreadData::Range> unread;
    for (int i = 0; i < avformat_index_get_entries_count(listed); ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(listed, i);
        unread.emplace_back(entry->pos, entry->pos + entry->size);
    }
    try {
        toolkit::input::FileDescriptor file = openChecked(path_);
        struct stat status {};
        if (::fstat(file.get(), &status) != 0 ||
            Stamp{status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec} != stamp_)
            return nullptr;
        return std::unique_ptr<Demuxer>(
            new Demuxer(*this, std::make_unique<UnreadData>(std::move(file), std::move(unread), stop_)));
    } catch (const toolkit::Error&) {
        // Read as any other recording then.
        return nullptr;
    }
}

Demuxer::Listing Demuxer::listing() const
{
    AVStream* listed = input_->streams[streamIndex_];
    if (!listsEveryPacket(*input_->iformat) || !everyListedPacketInFile(*listed, avio_size(input_->pb)))
        return {};
    Listing listing;
    listing.packets = avformat_index_get_entries_count(listed);
    for (int i = 0; i < listing.packets; ++i)
        listing.frames += (avformat_index_get_entry(listed, i)->flags & AVINDEX_DISCARD_FRAME) ? 0 : 1;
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

bool Demuxer::seekAtOrBefore(std::int64_t timestamp)
{
    return av_seek_frame(input_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool Demuxer::seekToStart()
{
    constexpr auto earliest = std::numeric_limits<std::int64_t>::min();
    constexpr auto latest = std::numeric_limits<std::int64_t>::max();
    // MP4's seek turns the time it is given into the other streams' time
    // bases, and the earliest time of all lands it past the end: it is aimed
    // at its table's first packet. Elsewhere a seek to the stream's earliest
    // time lands at a later keyframe where the first packet is decoded
    // before that time (MPEG-TS's by timestamps).
    AVStream* video = input_->streams[streamIndex_];
    const bool firstListed = isMp4(*input_->iformat) && avformat_index_get_entries_count(video) > 0;
    const std::int64_t first = firstListed ? avformat_index_get_entry(video, 0)->timestamp : earliest;
    if (avformat_seek_file(input_.get(), streamIndex_, earliest, first, firstListed ? first : latest, 0) >= 0)
        return true;
    // A raw elementary stream has no timestamps to seek by; its first byte
    // is its start.
    return av_seek_frame(input_.get(), -1, 0, AVSEEK_FLAG_BYTE) >= 0;
}

}  // namespace video::ffmpeg
