// Bad input of every format gets its format's error text, never a crash or a
// large allocation; bytes cut or damaged anywhere load or fail cleanly.

#include "FixturePictures.h"
#include "TestFiles.h"

#include "toolkit/Error.h"
#include "pictures/Picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

namespace picture_tests {
namespace {

const QString kInvalidBitmap = QStringLiteral("Bitmap image is not valid");
const QString kInvalidIcon = QStringLiteral("Изображение значка недопустимо");
const QString kInvalidPng = QStringLiteral("Изображение PNG повреждено");

QString jpegError(int code) { return QStringLiteral("JPEG error #%1").arg(code); }

QString tooLargeSides(long long width, long long height)
{
    return QStringLiteral("Изображение слишком велико: %1 x %2 пикселей, предел 16384 x 16384").arg(width).arg(height);
}

QString tooLargeMemory(long long width, long long height)
{
    return QStringLiteral("Изображение слишком велико: %1 x %2 пикселей требуют более 256 МБ памяти")
        .arg(width)
        .arg(height);
}

QByteArray edited(const QString& fixture, const std::function<void(QByteArray&)>& edit)
{
    QByteArray bytes = readFixture(fixture);
    edit(bytes);
    return bytes;
}

// A PNG fixture whose header declares another size: the sides are big-endian
// words at 16 and 20, and the header's checksum no longer fits.
QByteArray pngSized(std::uint32_t width, std::uint32_t height)
{
    return edited(QStringLiteral("rgb24.png"), [&](QByteArray& b) {
        for (int byte = 0; byte < 4; ++byte) {
            b[16 + byte] = static_cast<char>(width >> (24 - 8 * byte));
            b[20 + byte] = static_cast<char>(height >> (24 - 8 * byte));
        }
    });
}

QByteArray bitmapFile(std::int32_t width, std::int32_t height, int bitCount = 24, std::uint32_t compression = 0)
{
    return makeBitmapFile({.width = width,
                           .height = height,
                           .bitCount = bitCount,
                           .compression = compression,
                           .palette = {},
                           .pixels = QByteArray(64, '\0')});
}

// Where the frame header of the first JPEG frame starts: its height and width
// follow at 3 and 5 bytes after the marker's length.
int frameHeaderOf(const QByteArray& jpeg)
{
    for (int at = 2; at + 1 < jpeg.size(); ++at)
        if (static_cast<std::uint8_t>(jpeg[at]) == 0xFF &&
            (static_cast<std::uint8_t>(jpeg[at + 1]) == 0xC0 || static_cast<std::uint8_t>(jpeg[at + 1]) == 0xC2))
            return at + 2;
    ADD_FAILURE() << "no frame header";
    return 0;
}

void setJpegSize(QByteArray& jpeg, int width, int height)
{
    const int frame = frameHeaderOf(jpeg);
    jpeg[frame + 3] = static_cast<char>(height >> 8);
    jpeg[frame + 4] = static_cast<char>(height);
    jpeg[frame + 5] = static_cast<char>(width >> 8);
    jpeg[frame + 6] = static_cast<char>(width);
}

QByteArray jpegSized(const QString& fixture, int width, int height)
{
    return edited(fixture, [&](QByteArray& bytes) { setJpegSize(bytes, width, height); });
}

// A JPEG whose first scan is cut in the middle but which still ends with its
// end marker, so that the decoder meets a marker where data should be.
QByteArray jpegWithItsFirstScanCut(const JpegFileDescription& description)
{
    const QByteArray jpeg = makeJpegFile(description);
    const JpegScan scan = firstJpegScan(jpeg);
    return jpeg.left(scan.start + scan.length / 2) + QByteArray("\xFF\xD9", 2);
}

// A JPEG whose first restart marker has the number of another.
QByteArray jpegWithAWrongRestartMarker()
{
    QByteArray jpeg = makeJpegFile({.width = 64, .height = 64, .coding = JpegCoding::Baseline, .restartInterval = 1});
    const JpegScan scan = firstJpegScan(jpeg);
    const qsizetype restart = jpeg.indexOf("\xFF\xD0", scan.start);
    if (restart < 0)
        ADD_FAILURE() << "no restart marker";
    jpeg[restart + 1] = '\xD5';
    return jpeg;
}

// A JPEG whose scan starts with all bits set, which no code of the standard
// Huffman tables is.
QByteArray jpegWithABadHuffmanCode()
{
    QByteArray jpeg = makeJpegFile({});
    jpeg.replace(firstJpegScan(jpeg).start, 8, QByteArray("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8));
    return jpeg;
}

// Where the first entry of an icon directory keeps the offset of its image.
constexpr int kFirstEntryOffset = 6 + 12;

struct BadInput {
    const char* name;
    const char* fileName;
    // The file's content; none for a file that is not there.
    std::function<std::optional<QByteArray>()> bytes;
    QString error;
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

std::vector<BadInput> badInputs()
{
    const auto fixture = [](const char* name) { return [name] { return readFixture(QString::fromLatin1(name)); }; };
    const auto cut = [](const char* name, int keep) {
        return [name, keep] { return readFixture(QString::fromLatin1(name)).left(keep); };
    };
    const auto chopped = [](const char* name, int drop) {
        return [name, drop] { return readFixture(QString::fromLatin1(name)).chopped(drop); };
    };
    return {
        // Bitmaps
        {"empty_bitmap", "a.bmp", [] { return QByteArray(); }, kInvalidBitmap},
        {"bitmap_cut_in_its_header", "a.bmp", cut("rgb24.bmp", 30), kInvalidBitmap},
        {"bitmap_cut_in_its_pixels", "a.bmp", chopped("rgb24.bmp", 10), kInvalidBitmap},
        {"bitmap_cut_in_its_colour_table", "a.bmp", cut("indexed8.bmp", 300), kInvalidBitmap},
        {"run_length_data_cut_short", "a.bmp", cut("rle8.bmp", 1078 + 10), kInvalidBitmap},
        {"pixel_offset_past_the_end", "a.bmp",
         [] { return edited(QStringLiteral("rgb24.bmp"), [](QByteArray& b) { putU32(b, 10, 5000); }); },
         kInvalidBitmap},
        {"pixel_offset_inside_the_header", "a.bmp",
         [] { return edited(QStringLiteral("rgb24.bmp"), [](QByteArray& b) { putU32(b, 10, 20); }); }, kInvalidBitmap},
        {"unknown_header_size", "a.bmp",
         [] { return edited(QStringLiteral("rgb24.bmp"), [](QByteArray& b) { putU32(b, 14, 20); }); }, kInvalidBitmap},
        {"zero_width", "a.bmp", [] { return bitmapFile(0, 6); }, kInvalidBitmap},
        {"zero_height", "a.bmp", [] { return bitmapFile(8, 0); }, kInvalidBitmap},
        {"negative_width", "a.bmp", [] { return bitmapFile(-8, 6); }, kInvalidBitmap},
        {"seven_bits_per_pixel", "a.bmp", [] { return bitmapFile(8, 6, 7); }, kInvalidBitmap},
        {"embedded_jpeg_compression", "a.bmp", [] { return bitmapFile(8, 6, 24, 4); }, kInvalidBitmap},
        {"run_length_rows_top_down", "a.bmp", [] { return bitmapFile(8, -6, 8, 1); }, kInvalidBitmap},
        {"rle8_with_four_bits", "a.bmp", [] { return bitmapFile(8, 6, 4, 1); }, kInvalidBitmap},
        {"bit_fields_with_eight_bits", "a.bmp", [] { return bitmapFile(8, 6, 8, 3); }, kInvalidBitmap},
        {"bitmap_declaring_100000_square", "a.bmp", [] { return bitmapFile(100000, 100000); },
         tooLargeSides(100000, 100000)},
        {"bitmap_declaring_16384_square", "a.bmp", [] { return bitmapFile(16384, 16384); },
         tooLargeMemory(16384, 16384)},
        {"bitmap_declaring_the_most_negative_height", "a.bmp", [] { return bitmapFile(8, INT32_MIN); },
         tooLargeSides(8, 2147483648LL)},
        {"jpeg_content_in_a_bmp", "a.bmp", fixture("baseline.jpg"), kInvalidBitmap},
        {"text_in_a_bmp", "a.bmp", [] { return QByteArray("BMP is a format"); }, kInvalidBitmap},
        // JPEG
        {"empty_jpeg", "a.jpg", [] { return QByteArray(); }, jpegError(JERR_INPUT_EMPTY)},
        {"text_in_a_jpg", "a.jpg", [] { return QByteArray("not a picture"); }, jpegError(JERR_NO_SOI)},
        {"icon_in_a_jpeg", "a.jpeg", fixture("alpha32.ico"), jpegError(JERR_NO_SOI)},
        {"jpeg_cut_in_its_header", "a.jpg", cut("baseline.jpg", 100), jpegError(JWRN_JPEG_EOF)},
        {"jpeg_cut_in_its_pixels", "a.jpg", chopped("baseline.jpg", 60), jpegError(JWRN_JPEG_EOF)},
        {"progressive_jpeg_cut", "a.jpg", chopped("progressive.jpg", 100), jpegError(JWRN_JPEG_EOF)},
        // Data that is missing or corrupt inside a scan is the same error as
        // a file that ends early, never a picture made up where data was lost.
        {"jpeg_cut_in_a_scan_before_its_end_marker", "a.jpg",
         [] { return jpegWithItsFirstScanCut({.width = 64, .height = 64}); }, jpegError(JWRN_JPEG_EOF)},
        {"progressive_jpeg_cut_in_a_scan_before_its_end_marker", "a.jpg",
         [] { return jpegWithItsFirstScanCut({.width = 64, .height = 64, .coding = JpegCoding::Progressive}); },
         jpegError(JWRN_JPEG_EOF)},
        {"small_jpeg_patched_to_8192_square", "a.jpg",
         [] {
             QByteArray jpeg = makeJpegFile({});
             setJpegSize(jpeg, 8192, 8192);
             return jpeg;
         },
         jpegError(JWRN_JPEG_EOF)},
        {"small_progressive_jpeg_patched_to_8192_square", "a.jpg",
         [] {
             QByteArray jpeg = makeJpegFile({.coding = JpegCoding::Progressive});
             setJpegSize(jpeg, 8192, 8192);
             return jpeg;
         },
         jpegError(JWRN_JPEG_EOF)},
        {"jpeg_with_a_wrong_restart_marker", "a.jpg", jpegWithAWrongRestartMarker, jpegError(JWRN_JPEG_EOF)},
        {"jpeg_with_a_bad_huffman_code", "a.jpg", jpegWithABadHuffmanCode, jpegError(JWRN_JPEG_EOF)},
        {"jpeg_of_zero_width", "a.jpg", [] { return jpegSized(QStringLiteral("baseline.jpg"), 0, 32); },
         jpegError(JERR_EMPTY_IMAGE)},
        {"jpeg_declaring_60000_square", "a.jpg", [] { return jpegSized(QStringLiteral("baseline.jpg"), 60000, 60000); },
         tooLargeSides(60000, 60000)},
        {"jpeg_of_more_than_100_scans", "a.jpg",
         [] { return makeJpegFile({.coding = JpegCoding::ProgressiveByCoefficient}); },
         QStringLiteral("В изображении JPEG более 100 проходов")},
        {"fuzzed_jpeg_of_many_damaged_scans", "a.jpg", fixture("regressions/jpeg-of-many-scans.jpg"),
         jpegError(JWRN_JPEG_EOF)},
        // Icons
        {"empty_icon", "a.ico", [] { return QByteArray(); }, kInvalidIcon},
        {"icon_cut_in_its_directory", "a.ico", cut("alpha32.ico", 10), kInvalidIcon},
        {"icon_cut_in_its_mask", "a.ico", chopped("alpha32.ico", 4), kInvalidIcon},
        {"cursor_in_an_ico", "a.ico",
         [] { return edited(QStringLiteral("alpha32.ico"), [](QByteArray& b) { putU16(b, 2, 2); }); }, kInvalidIcon},
        {"icon_without_images", "a.ico",
         [] { return edited(QStringLiteral("alpha32.ico"), [](QByteArray& b) { putU16(b, 4, 0); }); }, kInvalidIcon},
        {"icon_image_past_the_end", "a.ico",
         [] {
             return edited(QStringLiteral("alpha32.ico"), [](QByteArray& b) { putU32(b, kFirstEntryOffset, 5000); });
         },
         kInvalidIcon},
        {"icon_with_a_damaged_png", "a.ico",
         [] {
             return edited(QStringLiteral("png256.ico"), [](QByteArray& b) {
                 const int png = static_cast<int>(u32At(b, kFirstEntryOffset));
                 for (int i = 40; i < 80; ++i)
                     b[png + i] = 0;
             });
         },
         kInvalidIcon},
        {"icon_png_declaring_100000_square", "a.ico",
         [] {
             return edited(QStringLiteral("png256.ico"), [](QByteArray& b) {
                 const int png = static_cast<int>(u32At(b, kFirstEntryOffset));
                 for (int side : {16, 20}) {
                     b[png + side] = 0;
                     b[png + side + 1] = 0x01;
                     b[png + side + 2] = static_cast<char>(0x86);
                     b[png + side + 3] = static_cast<char>(0xA0);
                 }
             });
         },
         tooLargeSides(100000, 100000)},
        {"icon_bitmap_declaring_100000_square", "a.ico",
         [] {
             return edited(QStringLiteral("alpha32.ico"), [](QByteArray& b) {
                 const int image = static_cast<int>(u32At(b, kFirstEntryOffset));
                 putU32(b, image + 4, 100000);
                 putU32(b, image + 8, 200000);
             });
         },
         tooLargeSides(100000, 100000)},
        {"text_in_an_ico", "a.ico", [] { return QByteArray("not an icon"); }, kInvalidIcon},
        // PNG
        {"empty_png", "a.png", [] { return QByteArray(); }, kInvalidPng},
        {"text_in_a_png", "a.png", [] { return QByteArray("not a picture"); }, kInvalidPng},
        {"jpeg_content_in_a_png", "a.png", fixture("baseline.jpg"), kInvalidPng},
        {"png_cut_in_its_signature", "a.png", cut("rgb24.png", 5), kInvalidPng},
        {"png_cut_in_its_header", "a.png", cut("rgb24.png", 20), kInvalidPng},
        {"png_cut_in_its_pixels", "a.png", chopped("rgb24.png", 40), kInvalidPng},
        {"png_without_its_end", "a.png", chopped("rgb24.png", 12), kInvalidPng},
        {"png_with_damaged_pixels", "a.png",
         [] {
             // The compressed pixels start with a header no inflater takes.
             return edited(QStringLiteral("rgb24.png"), [](QByteArray& b) {
                 const int pixels = static_cast<int>(b.indexOf("IDAT")) + 4;
                 b[pixels] = b[pixels + 1] = static_cast<char>(0xFF);
             });
         },
         kInvalidPng},
        {"png_of_zero_width", "a.png", [] { return pngSized(0, 6); }, kInvalidPng},
        {"png_declaring_100000_square", "a.png", [] { return pngSized(100000, 100000); },
         tooLargeSides(100000, 100000)},
        {"png_declaring_16384_square", "a.png", [] { return pngSized(16384, 16384); }, tooLargeMemory(16384, 16384)},
        {"png_declaring_the_largest_width", "a.png", [] { return pngSized(UINT32_MAX, 1); },
         tooLargeSides(UINT32_MAX, 1)},
        // Names
        {"text_under_an_unknown_extension", "notes.txt", [] { return QByteArray("text"); },
         QStringLiteral("Unknown picture file extension (.txt)")},
        {"a_name_without_extension", "folder.d/README", [] { return QByteArray("text"); },
         QStringLiteral("Unknown picture file extension (.)")},
        {"the_last_extension_counts", "archive.bmp.gz", [] { return QByteArray("text"); },
         QStringLiteral("Unknown picture file extension (.gz)")},
        // The extension is decided before the file is opened.
        {"a_missing_file_of_an_unknown_extension", "x.xyz", [] { return std::nullopt; },
         QStringLiteral("Unknown picture file extension (.xyz)")},
        {"a_missing_file_without_extension", "missing", [] { return std::nullopt; },
         QStringLiteral("Unknown picture file extension (.)")},
    };
}

class BadInputs : public PictureFolderTest, public ::testing::WithParamInterface<BadInput> {};

// Both as bytes under the name and as a file of that name opened.
TEST_P(BadInputs, FailWithTheFormatsError)
{
    const BadInput& input = GetParam();
    const QString name = QString::fromLatin1(input.fileName);
    const std::optional<QByteArray> bytes = input.bytes();
    if (bytes) {
        EXPECT_EQ(decodeError(*bytes, name), input.error);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pathOf(name)).path()));
        writeFile(name, *bytes);
    }
    EXPECT_EQ(loadError(pathOf(name)), input.error);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BadInputs, ::testing::ValuesIn(badInputs()),
                         [](const ::testing::TestParamInfo<BadInput>& test) { return test.param.name; });

// The bytes this process has read from files so far, where the system counts them.
std::optional<long long> bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return std::nullopt;
}

// A file as large as its header says, its header first and a hole after it,
// which takes no room on disk and reads as zeros.
struct LargeFile {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> header;
    qint64 size;
    QString error;
};

void PrintTo(const LargeFile& file, std::ostream* out) { *out << file.name; }

std::vector<LargeFile> largeFiles()
{
    constexpr qint64 kHundredMegabytes = 100LL * 1024 * 1024;
    return {
        {"an_8_bit_bitmap_of_16000_square", "a.bmp", [] { return bitmapFile(16000, 16000, 8); },
         14 + 40 + 1024 + 16000LL * 16000, tooLargeMemory(16000, 16000)},
        {"a_bitmap_of_seven_bits_per_pixel", "a.bmp", [] { return bitmapFile(8000, 8000, 7); }, kHundredMegabytes,
         kInvalidBitmap},
        {"a_bitmap_under_another_name", "a.jpg", [] { return bitmapFile(16000, 16000, 8); },
         14 + 40 + 1024 + 16000LL * 16000, tooLargeMemory(16000, 16000)},
        {"a_jpeg_declaring_60000_square", "a.jpg",
         [] { return jpegSized(QStringLiteral("baseline.jpg"), 60000, 60000); }, kHundredMegabytes,
         tooLargeSides(60000, 60000)},
        {"an_icon_png_declaring_100000_square", "a.ico",
         [] {
             return edited(QStringLiteral("png256.ico"), [](QByteArray& b) {
                 const int png = static_cast<int>(u32At(b, kFirstEntryOffset));
                 putU32(b, kFirstEntryOffset - 4, static_cast<std::uint32_t>(kHundredMegabytes - png));
                 for (int side : {16, 20}) {
                     b[png + side] = 0;
                     b[png + side + 1] = 0x01;
                     b[png + side + 2] = static_cast<char>(0x86);
                     b[png + side + 3] = static_cast<char>(0xA0);
                 }
             });
         },
         kHundredMegabytes, tooLargeSides(100000, 100000)},
        {"a_png_declaring_60000_square", "a.png", [] { return pngSized(60000, 60000); }, kHundredMegabytes,
         tooLargeSides(60000, 60000)},
    };
}

class LargeFiles : public PictureFolderTest, public ::testing::WithParamInterface<LargeFile> {};

// The header is checked before the rest of the file is read.
TEST_P(LargeFiles, AreRefusedByTheirHeaderAlone)
{
    const LargeFile& input = GetParam();
    QFile file(writeFile(QString::fromLatin1(input.fileName), input.header()));
    ASSERT_TRUE(file.resize(input.size));
    const std::optional<long long> before = bytesReadSoFar();
    if (!before)
        GTEST_SKIP() << "the system does not count the bytes read";
    EXPECT_EQ(loadError(file.fileName()), input.error);
    EXPECT_LT(*bytesReadSoFar() - *before, 1024 * 1024) << "read beyond the header";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, LargeFiles, ::testing::ValuesIn(largeFiles()),
                         [](const ::testing::TestParamInfo<LargeFile>& test) { return test.param.name; });

// libjpeg goes on after a warning about corrupt data, as viewers do: here
// stray bytes before the end marker.
TEST(JpegWarnings, DoNotStopTheDecoder)
{
    QByteArray jpeg = readFixture(QStringLiteral("progressive.jpg"));
    jpeg.insert(jpeg.size() - 2, QByteArray("\x12\x34\x56"));
    EXPECT_TRUE(picturesMatch(pictures::decodePicture(jpeg, QStringLiteral("a.jpg")), 32, 32, tileColour, 6));
}

// Every fixture cut at every length, and with every byte replaced in turn by
// a few telling values, either decodes or throws toolkit::Error.
class DamagedFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedFixtures, LoadOrFailCleanly)
{
    const QString name = QString::fromLatin1(GetParam());
    const QByteArray original = readFixture(name);
    const auto decodeOrFail = [&](const QByteArray& bytes) {
        try {
            pictures::decodePicture(bytes, name);
        } catch (const toolkit::Error&) {
            // A clear error is a fine answer to damaged bytes.
        }
    };
    for (int keep = 0; keep < original.size(); ++keep)
        decodeOrFail(original.left(keep));
    for (int at = 0; at < original.size(); ++at) {
        for (char value : {'\x00', '\x7F', '\x80', '\xFF'}) {
            QByteArray damaged = original;
            damaged[at] = value;
            decodeOrFail(damaged);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, DamagedFixtures,
                         ::testing::Values("indexed1.bmp", "indexed4.bmp", "indexed8.bmp", "rle8.bmp",
                                           "bitfields565.bmp", "rgb32.bmp", "bitfields32-v5.bmp", "os2-indexed8.bmp",
                                           "alpha32.ico", "indexed4.ico", "baseline.jpg", "progressive.jpg",
                                           "greyscale.jpg", "cmyk.jpg", "indexed.png", "rgb48.png"),
                         [](const ::testing::TestParamInfo<const char*>& test) { return testNameOf(test.param); });

}  // namespace
}  // namespace picture_tests
