/*
 * Turns images into an encoded video file through FFmpeg, and repeats a finished recording without
 * encoding it again. The constructor opens container, encoder and stream and writes the header;
 * each written image is then converted, scaled, optionally made noisy, numbered and sent to the
 * encoder, and whatever packets come out go to the container. The end of the recording has to be
 * announced through finish(), which drains the encoder and writes the trailer; destruction only
 * releases. One frame and one packet, held in the shared state, serve the whole recording.
 * FFmpeg's negative results become exceptions.
 */
#include "RecordingWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace video_tools {

namespace {

// The exception copies the text, so the local buffer may go out of scope. Being noreturn lets
// callers end in it without returning a value.
[[noreturn]] void fail(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    throw std::runtime_error(text);
}

// Zero and positive results pass, since some FFmpeg calls return a useful number there.
void check(int result)
{
    if (result < 0)
        fail(result);
}

// The list's order is the preference: a later name is tried only when the library lacks those
// before it.
const AVCodec* firstAvailable(const QStringList& names)
{
    for (const QString& name : names)
        if (const AVCodec* codec = avcodec_find_encoder_by_name(name.toUtf8().constData()))
            return codec;
    fail(AVERROR_ENCODER_NOT_FOUND);
}

AVPixelFormat pixelFormatFor(const AVCodec& codec, const QString& name)
{
    if (!name.isEmpty())
        return av_get_pix_fmt(name.toUtf8().constData());
    return codec.pix_fmts ? codec.pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

// A colour matrix or range by the library's name; none for an empty one.
template <typename Value>
Value colourProperty(const QString& name, Value none, int (*fromName)(const char*))
{
    if (name.isEmpty())
        return none;
    const int value = fromName(name.toUtf8().constData());
    check(value);
    return static_cast<Value>(value);
}

// The caller owns the result and frees it. Names and values are copied into the dictionary, so the
// temporary byte arrays may die at once; a name given twice keeps its last value, and no options
// give a null dictionary.
AVDictionary* dictionaryOf(const QList<QPair<QString, QString>>& options)
{
    AVDictionary* dictionary = nullptr;
    for (const auto& [name, value] : options)
        av_dict_set(&dictionary, name.toUtf8().constData(), value.toUtf8().constData(), 0);
    return dictionary;
}

// The nine integers are a 3 x 3 matrix owned by the stream. It has to be attached before the
// header is written, as the constructor does.
void declareRotation(AVStream& stream, double rotation)
{
    if (rotation == 0)
        return;
    auto* matrix = reinterpret_cast<std::int32_t*>(
        av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
    if (!matrix)
        fail(AVERROR(ENOMEM));
    av_display_rotation_set(matrix, rotation);
}

// xorshift32: noise cheaper than encoding it.
std::uint32_t nextRandom(std::uint32_t& seed)
{
    // A seed of 0 would stay 0 for ever, which is why the state starts at 1. From 1 the steps give
    // 8193, 8193 and 270369.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

void addNoise(AVFrame& frame, int amplitude, std::uint32_t& seed)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    for (int plane = 0; plane < 4 && frame.data[plane]; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        // Subsampled chroma planes are rounded up: a width of 719 halved has 360 samples, so the
        // last column is covered too.
        const int width = chroma ? AV_CEIL_RSHIFT(frame.width, format->log2_chroma_w) : frame.width;
        const int height = chroma ? AV_CEIL_RSHIFT(frame.height, format->log2_chroma_h) : frame.height;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* sample = frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane];
            for (int x = 0; x < width; ++x) {
                // With amplitude 3 the remainder runs from 0 to 6 and the shift from -3 to 3. The
                // cast to int comes before the subtraction, which would wrap round in unsigned
                // arithmetic.
                const int moved = sample[x] + static_cast<int>(nextRandom(seed) % (2 * amplitude + 1)) - amplitude;
                // Without the clamp 254 + 3 would wrap to 1 and put a dark speck in a bright area.
                sample[x] = static_cast<std::uint8_t>(std::clamp(moved, 0, 255));
            }
        }
    }
}

}  // namespace

struct RecordingWriter::State {
    AVFormatContext* output = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    const int* coefficients = nullptr;  // of the matrix the pictures are encoded with
    bool fullRange = false;
    std::int64_t nextPts = 0;
    int sensorNoise = 0;
    std::uint32_t noiseSeed = 1;
    bool finished = false;

    // Also cleans up after a constructor that throws halfway, as the state is complete before the
    // first FFmpeg call; members not reached yet are null, which these calls accept. The file is
    // closed before the context holding its handle is freed.
    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (output && !(output->oformat->flags & AVFMT_NOFILE))
            avio_closep(&output->pb);
        avformat_free_context(output);
    }

    // Needs the output context already made, because the container decides about the global
    // header.
    void openEncoder(const RecordingFormat& format)
    {
        const AVCodec* codec = firstAvailable(format.encoders);
        encoder = avcodec_alloc_context3(codec);
        encoder->width = format.width;
        encoder->height = format.height;
        // One tick is one frame, so timestamps are plain frame numbers: at 25 frames per second
        // frame 50 is at 2 s.
        encoder->time_base = AVRational{1, format.framesPerSecond};
        encoder->framerate = AVRational{format.framesPerSecond, 1};
        encoder->gop_size = format.groupOfPictures;
        encoder->max_b_frames = format.bFrames;
        encoder->bit_rate = format.bitRate;
        encoder->pix_fmt = pixelFormatFor(*codec, format.pixelFormat);
        // Reads the pixel format, so it has to follow that assignment, and sets colour fields the
        // encoder must have before it is opened.
        chooseColours(format);
        // Such containers keep the codec's headers once, in the stream's parameters, instead of in
        // the packets; the flag works only if set before opening.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = dictionaryOf(format.options);
        const int opened = avcodec_open2(encoder, codec, &options);
        // Opening leaves the options it did not recognise in the dictionary. Freed before the
        // check, so that a throw does not leak them.
        av_dict_free(&options);
        check(opened);
    }

    // The library's table of matrices is indexed by the stream's own matrix
    // numbers; a JPEG pixel format is full range whatever is declared.
    void chooseColours(const RecordingFormat& format)
    {
        const auto matrix = colourProperty(format.colourMatrix, AVCOL_SPC_UNSPECIFIED, av_color_space_from_name);
        encoder->color_range = colourProperty(format.colourRange, AVCOL_RANGE_UNSPECIFIED, av_color_range_from_name);
        // Only the declaration is optional: the conversion below uses the named matrix either way.
        if (format.declaresMatrix)
            encoder->colorspace = matrix;
        coefficients = sws_getCoefficients(matrix == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : static_cast<int>(matrix));
        fullRange = encoder->color_range == AVCOL_RANGE_JPEG ||
                    std::strncmp(av_get_pix_fmt_name(encoder->pix_fmt), "yuvj", 4) == 0;
    }

    // One frame in may give no packet or several, since the encoder holds frames back to reorder
    // them. A null input starts the drain, after which it gives out all it still holds.
    void encode(const AVFrame* input)
    {
        check(avcodec_send_frame(encoder, input));
        for (;;) {
            const int received = avcodec_receive_packet(encoder, packet);
            // EAGAIN means it wants another frame first, EOF that the drain is complete; neither
            // is an error.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received);
            // Without a duration the container would end the last frame
            // where it starts, and drop it.
            packet->duration = 1;
            // From frame numbers to the container's ticks: with a stream time base of 1/12800 at
            // 25 frames per second, a duration of 1 becomes 512.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves it blank, ready for the next round.
            check(av_interleaved_write_frame(output, packet));
        }
    }
};

RecordingWriter::RecordingWriter(const QString& path, const RecordingFormat& format) : state_(std::make_unique<State>())
{
    const QByteArray fileName = QFile::encodeName(path);
    check(avformat_alloc_output_context2(&state_->output, nullptr, nullptr, fileName.constData()));
    state_->openEncoder(format);
    state_->stream = avformat_new_stream(state_->output, nullptr);
    if (!state_->stream)
        fail(AVERROR(ENOMEM));
    // Only a wish: writing the header may replace it, so encode() reads the stream's value
    // afterwards.
    state_->stream->time_base = state_->encoder->time_base;
    // Copies the opened encoder's parameters, global headers included, so it cannot come before
    // openEncoder().
    check(avcodec_parameters_from_context(state_->stream->codecpar, state_->encoder));
    declareRotation(*state_->stream, format.rotation);
    if (!(state_->output->oformat->flags & AVFMT_NOFILE))
        check(avio_open(&state_->output->pb, fileName.constData(), AVIO_FLAG_WRITE));
    AVDictionary* containerOptions = dictionaryOf(format.containerOptions);
    const int written = avformat_write_header(state_->output, &containerOptions);
    av_dict_free(&containerOptions);
    check(written);

    state_->sensorNoise = format.sensorNoise;
    state_->frame = av_frame_alloc();
    state_->packet = av_packet_alloc();
    state_->frame->format = state_->encoder->pix_fmt;
    state_->frame->width = format.width;
    state_->frame->height = format.height;
    // Allocates by the format, width and height set just above.
    check(av_frame_get_buffer(state_->frame, 0));
}

RecordingWriter::~RecordingWriter() = default;

QString RecordingWriter::encoder() const { return QString::fromUtf8(state_->encoder->codec->name); }

void RecordingWriter::write(const QImage& image)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    const AVCodecContext& encoder = *state_->encoder;
    // Keeps the scaler while the image size stays the same, and replaces it when an image of
    // another size arrives.
    state_->scaler =
        sws_getCachedContext(state_->scaler, source.width(), source.height(), AV_PIX_FMT_RGB32, encoder.width,
                             encoder.height, encoder.pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!state_->scaler)
        fail(AVERROR(EINVAL));
    // Repeated for each image because the scaler may be new. RGB input is full range (1);
    // brightness 0 and contrast and saturation 1 << 16, which is 1.0 in fixed point, leave the
    // picture's levels alone.
    sws_setColorspaceDetails(state_->scaler, state_->coefficients, 1, state_->coefficients, state_->fullRange ? 1 : 0,
                             0, 1 << 16, 1 << 16);
    // The encoder may still refer to the previous picture in this frame; then a new buffer is
    // taken instead of overwriting it.
    check(av_frame_make_writable(state_->frame));
    const std::uint8_t* const planes[] = {source.constBits()};
    const int strides[] = {static_cast<int>(source.bytesPerLine())};
    sws_scale(state_->scaler, planes, strides, 0, source.height(), state_->frame->data, state_->frame->linesize);
    if (state_->sensorNoise > 0)
        addNoise(*state_->frame, state_->sensorNoise, state_->noiseSeed);
    state_->frame->pts = state_->nextPts++;
    state_->encode(state_->frame);
}

void RecordingWriter::finish()
{
    if (state_->finished)
        return;
    // Set before the work, so a second call does nothing even if the first one threw.
    state_->finished = true;
    state_->encode(nullptr);
    check(av_write_trailer(state_->output));
}

}  // namespace video_tools

namespace video_tools {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
struct OutputCloser {
    void operator()(AVFormatContext* output) const
    {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// Keeps the first stream's compressed packets in memory in file order, which is decoding order, so
// the source is read once however many copies follow.
std::vector<Packet> packetsOf(AVFormatContext& input)
{
    std::vector<Packet> packets;
    for (Packet packet(av_packet_alloc()); av_read_frame(&input, packet.get()) >= 0; packet.reset(av_packet_alloc()))
        if (packet->stream_index == 0)
            packets.push_back(std::move(packet));
    return packets;
}

// How long one copy lasts: from its earliest presentation to the end of its
// last frame.
std::int64_t spanOf(const std::vector<Packet>& packets)
{
    std::int64_t first = INT64_MAX;
    std::int64_t end = INT64_MIN;
    // All packets are looked at, as the last one decoded need not be the last shown: with times 0,
    // 3, 1, 2 and duration 1 the span is 4. A missing duration counts as one tick.
    for (const Packet& packet : packets) {
        first = std::min(first, packet->pts);
        end = std::max(end, packet->pts + std::max<std::int64_t>(packet->duration, 1));
    }
    return end - first;
}

}  // namespace

void writeLooped(const QString& source, const QString& target, int times)
{
    AVFormatContext* opened = nullptr;
    check(avformat_open_input(&opened, QFile::encodeName(source).constData(), nullptr, nullptr));
    const std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    check(avformat_find_stream_info(input.get(), nullptr));
    const AVRational timeBase = input->streams[0]->time_base;
    const std::vector<Packet> packets = packetsOf(*input);
    const std::int64_t span = spanOf(packets);

    const QByteArray fileName = QFile::encodeName(target);
    AVFormatContext* made = nullptr;
    check(avformat_alloc_output_context2(&made, nullptr, nullptr, fileName.constData()));
    const std::unique_ptr<AVFormatContext, OutputCloser> output(made);
    check(avio_open(&output->pb, fileName.constData(), AVIO_FLAG_WRITE));
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    check(avcodec_parameters_copy(stream->codecpar, input->streams[0]->codecpar));
    // Lets the target's container choose its own tag, as the source's may not be valid there.
    stream->codecpar->codec_tag = 0;
    stream->time_base = timeBase;
    check(avformat_write_header(output.get(), nullptr));
    const Packet copied(av_packet_alloc());
    for (int copy = 0; copy < times; ++copy)
        for (const Packet& packet : packets) {
            // Shares the packet's data and copies its timestamps, so the shifts below leave the
            // stored packet as it was for the next copy.
            check(av_packet_ref(copied.get(), packet.get()));
            // Both timestamps move by the same amount, which keeps the frame reordering: with a
            // span of 128000, the third copy starts 256000 ticks later.
            copied->pts += copy * span;
            copied->dts += copy * span;
            copied->pos = -1;
            av_packet_rescale_ts(copied.get(), timeBase, stream->time_base);
            check(av_interleaved_write_frame(output.get(), copied.get()));
        }
    check(av_write_trailer(output.get()));
}

}  // namespace video_tools
