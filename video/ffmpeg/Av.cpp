#include "Av.h"

#include "toolkit/Error.h"
#include "toolkit/SystemErrorText.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <malloc.h>
#include <mutex>
#include <new>
#include <utility>

namespace video::ffmpeg {
namespace {

// FFmpeg's own error codes in the interface's Russian.
constexpr std::array<std::pair<int, const char*>, 20> kLibraryErrors{{
    {AVERROR_INVALIDDATA, "Недопустимые данные во входном файле"},
    {AVERROR_EOF, "Конец файла"},
    {AVERROR_DECODER_NOT_FOUND, "Декодер не найден"},
    {AVERROR_DEMUXER_NOT_FOUND, "Формат файла не распознан"},
    {AVERROR_STREAM_NOT_FOUND, "Поток не найден"},
    {AVERROR_PROTOCOL_NOT_FOUND, "Протокол не найден"},
    {AVERROR_OPTION_NOT_FOUND, "Параметр не найден"},
    {AVERROR_ENCODER_NOT_FOUND, "Кодировщик не найден"},
    {AVERROR_MUXER_NOT_FOUND, "Мультиплексор не найден"},
    {AVERROR_FILTER_NOT_FOUND, "Фильтр не найден"},
    {AVERROR_BSF_NOT_FOUND, "Фильтр битового потока не найден"},
    {AVERROR_PATCHWELCOME, "Эта возможность в FFmpeg ещё не реализована"},
    {AVERROR_BUG, "Внутренняя ошибка библиотеки FFmpeg"},
    {AVERROR_BUG2, "Внутренняя ошибка библиотеки FFmpeg"},
    {AVERROR_BUFFER_TOO_SMALL, "Буфер слишком мал"},
    {AVERROR_EXTERNAL, "Ошибка во внешней библиотеке"},
    {AVERROR_UNKNOWN, "Неизвестная ошибка"},
    {AVERROR_EXIT, "Запрошен немедленный выход"},
    {AVERROR_EXPERIMENTAL, "Экспериментальная возможность"},
    {AVERROR_INPUT_CHANGED, "Входные данные изменились"},
}};

// The system's error numbers end here (the kernel's MAX_ERRNO); FFmpeg's own
// codes are tags far beyond.
constexpr int kLargestSystemError = 4095;

}  // namespace

void ScalerFreer::operator()(SwsContext* scaler) const { sws_freeContext(scaler); }

FramePtr allocateFrame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

PacketPtr allocatePacket()
{
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

QString libraryText(int error)
{
    for (const auto& [code, text] : kLibraryErrors)
        if (code == error)
            return QString::fromUtf8(text);
    if (error < 0 && -error <= kLargestSystemError)
        return toolkit::systemErrorText(-error);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QStringLiteral("Ошибка библиотеки FFmpeg: %1").arg(QString::fromUtf8(text));
}

void throwLibraryError(int error) { throw toolkit::Error(libraryText(error)); }

std::size_t bytesHeldBy(const AVFrame& frame)
{
    std::size_t bytes = sizeof(AVFrame);
    for (const AVBufferRef* buffer : frame.buf)
        if (buffer)
            bytes += buffer->size;
    return bytes;
}

namespace {

// Rows and planes start on 64 bytes, as AVX-512 loads want them, and 64
// bytes more after the last plane let vector code read past its end.
constexpr int kAlignment = 64;
constexpr std::size_t kPadding = AV_INPUT_BUFFER_PADDING_SIZE;

// malloc maps blocks from the system from this size on, and never makes the
// threshold larger, as it would after a mapped block is freed: packets of a
// 1080p camera's rate (95 Mbit/s: 480 KB on average, none of 1 MB) come from
// its arenas and are reused there, while a decoder's 1080p planes (2 MB,
// reused by the decoder's own pool) are mapped and go back to the system
// with the decoder.
constexpr int kMallocMapsFromBytes = 1 << 20;
// Each of the decoders' threads would get an arena of its own, and each arena
// keeps some of the memory freed in it; four keep the threads apart enough.
constexpr int kMostArenas = 4;

// Packets are read and freed by the hundred a second, a few hundred
// kilobytes apiece at a camera's rate; mapped one by one, every packet cost
// a mapping, its pages cleared and faulted in, and its unmapping, under the
// lock of the address space that every thread of the process takes (opening
// a 1080p recording at 95 Mbit/s took 400 to 700 ms for 60 to 110 from the
// arenas). So malloc keeps them in its arenas.
//
// Frames kept are another matter: the cache frees them in no order, on other
// threads than those that made them, and the memory of frames freed in an
// arena stays there: a walk through a 1080p recording then held 170 MB
// beside the frame cache's bound after 1000 steps, and more with every step.
// A kept frame is therefore mapped for itself (allocateFrame with a format)
// and its pages go back to the system when it goes.
void keepFreedFramesFromPilingUp()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMallocMapsFromBytes);
    mallopt(M_ARENA_MAX, kMostArenas);
#endif
}

void unmap(void* length, std::uint8_t* data) { munmap(data, reinterpret_cast<std::uintptr_t>(length)); }

std::size_t wholePages(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// A buffer of at least that many bytes: mapped for itself, faulted in at
// once, from kMappedFromBytes on; else from malloc.
AVBufferRef* allocateBuffer(std::size_t bytes)
{
    if (bytes < kMappedFromBytes)
        return av_buffer_alloc(bytes);
    const std::size_t length = wholePages(bytes);
    void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    AVBufferRef* buffer = av_buffer_create(static_cast<std::uint8_t*>(memory), length, unmap,
                                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(length)), 0);
    if (!buffer)
        munmap(memory, length);
    return buffer;
}

}  // namespace

FramePtr allocateFrame(AVPixelFormat format, int width, int height)
{
    const int bytes = av_image_get_buffer_size(format, width, height, kAlignment);
    if (bytes < 0)
        return nullptr;
    FramePtr frame = allocateFrame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->buf[0] = allocateBuffer(static_cast<std::size_t>(bytes) + kPadding);
    if (!frame->buf[0] ||
        av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format, width, height, kAlignment) < 0)
        return nullptr;
    return frame;
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void startMediaStage()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // The library's own messages would go to a terminal nobody reads;
        // what the student needs to know comes as the error of opening.
        av_log_set_level(AV_LOG_FATAL);
        keepFreedFramesFromPilingUp();
    });
}

}  // namespace video::ffmpeg
