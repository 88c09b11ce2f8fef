#include "JpegReader.h"

#include "toolkit/input/PictureLimits.h"

#include "toolkit/Error.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without declaring it

#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

namespace pictures {
namespace {

// Progressive pictures come in scans, each a pass over the whole picture. The
// usual ones have ten or so; a file of many near-empty scans over a large
// declared picture would keep the decoder busy for minutes.
constexpr int kMostScans = 100;

// libjpeg reports a fatal error by calling error_exit, which must not return.
// We jump back to the setjmp in the JpegDecoder method that called into
// libjpeg. Only libjpeg's C frames and our own frames without destructors lie
// in between: a C++ exception must not cross libjpeg, and longjmp must not
// cross a destructor.
struct JumpingErrorManager {
    jpeg_error_mgr manager;  // first, so libjpeg's err pointer is a pointer to the whole
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

// The warnings after which libjpeg goes on with data it has lost: the rest of
// a scan, or of a restart interval, is made up as flat grey. The other
// warnings leave the picture whole: bytes skipped between markers, unknown
// JFIF or Adobe versions, odd scan parameters of a sequential picture, a
// damaged colour profile (never read here) and more rows asked for than there are.
bool meansDataLost(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:       // the file ends early
    case JWRN_HIT_MARKER:     // a scan ends early at a marker
    case JWRN_HUFF_BAD_CODE:  // the entropy-coded data is damaged
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:        // a restart marker is missing or out of turn
    case JWRN_BOGUS_PROGRESSION:  // progressive scans refine what no scan began
        return true;
    default: return false;
    }
}

// Warnings and traces are not printed. A warning that data is lost is fatal,
// and reported as the file ending early, which is what it amounts to: the
// picture is not all there.
void judgeMessage(j_common_ptr info, int level)
{
    if (level < 0 && meansDataLost(info->err->msg_code)) {
        info->err->msg_code = JWRN_JPEG_EOF;
        jumpBack(info);
    }
}

void printNothing(j_common_ptr) {}

// libjpeg calls its progress monitor while it reads the scans, before each
// row of blocks.
void refuseTooManyScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostScans)
        jumpBack(info);
}

// CMYK pictures come out of libjpeg as C, M, Y, K bytes, which fill exactly
// one bitmap word; each is replaced by its colour. Adobe's writers store the
// channels inverted (255 is no ink), the others as they are.
void convertCmykRow(std::uint32_t* words, int width, bool inverted)
{
    auto* bytes = reinterpret_cast<const std::uint8_t*>(words);
    for (int x = 0; x < width; ++x, bytes += 4) {
        const auto clear = [inverted](int ink) { return inverted ? ink : 255 - ink; };
        const int white = clear(bytes[3]);
        const int red = clear(bytes[0]) * white / 255;
        const int green = clear(bytes[1]) * white / 255;
        const int blue = clear(bytes[2]) * white / 255;
        words[x] = 0xFF000000u | toolkit::rgb(red, green, blue);
    }
}

class JpegDecoder {
public:
    explicit JpegDecoder(const QByteArray& bytes) : bytes_(bytes)
    {
        info_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = jumpBack;
        errors_.manager.emit_message = judgeMessage;
        errors_.manager.output_message = printNothing;
        progress_.progress_monitor = refuseTooManyScans;
    }
    ~JpegDecoder() { jpeg_destroy_decompress(&info_); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    int width() const { return static_cast<int>(info_.image_width); }
    int height() const { return static_cast<int>(info_.image_height); }
    toolkit::Error failure() const
    {
        if (info_.input_scan_number > kMostScans)
            return toolkit::Error(QStringLiteral("В изображении JPEG более %1 проходов").arg(kMostScans));
        return toolkit::Error(QStringLiteral("JPEG error #%1").arg(errors_.manager.msg_code));
    }

    // Each returns false when libjpeg failed; failure() then tells why.
    bool readHeader();
    // Prepares the decoding. A progressive picture is read whole here, so its
    // damaged data fails before the bitmap is made.
    bool start();
    bool readPixels(toolkit::Bitmap& bitmap);

private:
    void readRows(toolkit::Bitmap& bitmap);

    const QByteArray& bytes_;
    jpeg_decompress_struct info_{};
    JumpingErrorManager errors_{};
    jpeg_progress_mgr progress_{};
    bool cmyk_ = false;
};

bool JpegDecoder::readHeader()
{
    if (setjmp(errors_.jump))
        return false;
    jpeg_create_decompress(&info_);
    info_.progress = &progress_;
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes_.constData()),
                 static_cast<unsigned long>(bytes_.size()));
    jpeg_read_header(&info_, TRUE);
    cmyk_ = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    // RGBA rather than RGBX: libjpeg-turbo sets the fourth byte to 0xFF only
    // then, and the bitmap words need that opaque filler.
    info_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_RGBA;
    return true;
}

bool JpegDecoder::start()
{
    if (setjmp(errors_.jump))
        return false;
    jpeg_start_decompress(&info_);
    return true;
}

bool JpegDecoder::readPixels(toolkit::Bitmap& bitmap)
{
    if (setjmp(errors_.jump))
        return false;
    readRows(bitmap);
    jpeg_finish_decompress(&info_);
    return true;
}

// Decodes straight into the bitmap's scan lines, a few rows per call.
void JpegDecoder::readRows(toolkit::Bitmap& bitmap)
{
    constexpr JDIMENSION kRowsPerCall = 16;
    JSAMPROW rows[kRowsPerCall];
    while (info_.output_scanline < info_.output_height) {
        const JDIMENSION first = info_.output_scanline;
        const JDIMENSION count = std::min(kRowsPerCall, info_.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(bitmap.scanLine(static_cast<int>(first + i)));
        const JDIMENSION read = jpeg_read_scanlines(&info_, rows, count);
        if (cmyk_)
            for (JDIMENSION i = 0; i < read; ++i)
                convertCmykRow(bitmap.scanLine(static_cast<int>(first + i)), width(), info_.saw_Adobe_marker);
    }
}

}  // namespace

toolkit::Bitmap readJpeg(const QByteArray& bytes)
{
    JpegDecoder decoder(bytes);
    if (!decoder.readHeader())
        throw decoder.failure();
    toolkit::input::ensurePictureFits(decoder.width(), decoder.height());
    if (!decoder.start())
        throw decoder.failure();
    toolkit::Bitmap bitmap(decoder.width(), decoder.height());
    if (!decoder.readPixels(bitmap))
        throw decoder.failure();
    return bitmap;
}

void checkJpegHeader(const QByteArray& head)
{
    JpegDecoder decoder(head);
    if (decoder.readHeader())
        toolkit::input::ensurePictureFits(decoder.width(), decoder.height());
}

}  // namespace pictures
