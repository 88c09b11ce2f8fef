#include "Av.h"

#include "toolkit/Error.h"
#include "toolkit/SystemErrorText.h"

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <array>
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

// Frames are mapped from the system from this size on, whatever malloc would
// reckon: a frame kept at the size shown takes some 600 KB, a decoded 1080p
// frame 3 MB.
constexpr int kMappedFromBytes = 256 << 10;
// Each of the decoders' threads would get an arena of its own, and each arena
// keeps some of the memory freed in it; four keep the threads apart enough.
constexpr int kMostArenas = 4;

// Frames are freed on other threads than those that made them, and in other
// orders. Left to malloc, the size it maps blocks from rises to that of the
// first mapped block freed; frames then come from the threads' arenas, and
// the memory of those freed stays there: after a walk through a 1080p
// recording, a few hundred megabytes beside the frame cache's bound. Mapped,
// a frame's memory goes back to the system when the frame is freed, at the
// cost of its pages being cleared when it is made.
void keepFreedFramesFromPilingUp()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_ARENA_MAX, kMostArenas);
#endif
}

}  // namespace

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
