/*
 * Supplies the picture tests with input bytes and judges what the readers make of them. BMP and
 * PNG files are laid out field by field from a description, while JPEG files go through libjpeg; a
 * test can alter the returned bytes with the little-endian helpers, decode them directly or write
 * them to its temporary folder. A decoded bitmap is compared with a function that gives the colour
 * wanted at each pixel. A file that readFixture or writeFile cannot open is recorded as a test
 * failure, but the test goes on.
 */
#include "TestFiles.h"
#include "FixturePictures.h"

#include "toolkit/Error.h"
#include "pictures/Picture.h"

#include <QFile>

#include <cctype>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace picture_tests {
namespace {

std::string channels(TColor colour)
{
    return "rgb(" + std::to_string(toolkit::redOf(colour)) + ", " + std::to_string(toolkit::greenOf(colour)) + ", " +
           std::to_string(toolkit::blueOf(colour)) + ")";
}

// Each channel is judged on its own: with a tolerance of 2, rgb(10, 20, 30) matches rgb(12, 18,
// 30) but not rgb(13, 20, 30).
bool withinTolerance(TColor got, TColor want, int tolerance)
{
    return std::abs(toolkit::redOf(got) - toolkit::redOf(want)) <= tolerance &&
           std::abs(toolkit::greenOf(got) - toolkit::greenOf(want)) <= tolerance &&
           std::abs(toolkit::blueOf(got) - toolkit::blueOf(want)) <= tolerance;
}

}  // namespace

::testing::AssertionResult picturesMatch(const toolkit::Bitmap& bitmap, int width, int height,
                                         const ExpectedColour& expected, int tolerance)
{
    if (bitmap.width() != width || bitmap.height() != height)
        return ::testing::AssertionFailure()
               << "size " << bitmap.width() << " x " << bitmap.height() << ", expected " << width << " x " << height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TColor got = bitmap.pixel(x, y);
            const TColor want = expected(x, y);
            const bool close = want == kAnyColour || withinTolerance(got, want, tolerance);
            if (!close)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << channels(got) << ", expected " << channels(want);
            // Checked for kAnyColour pixels too: that value leaves the colour open, not the
            // filler.
            if (bitmap.scanLine(y)[x] >> 24 != 0xFF)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lacks the opaque filler";
        }
    }
    return ::testing::AssertionSuccess();
}

QByteArray readFixture(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// Names that differ only in punctuation meet: a-1.bmp and a_1.bmp both give a_1_bmp, and
// GoogleTest wants parameter names unique within a suite. The cast keeps negative char values from
// isalnum, which does not define them.
std::string testNameOf(const char* fileName)
{
    std::string name = fileName;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

QString PictureFolderTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = pathOf(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Records no failure: a file that cannot be opened gives an empty array, just as an empty file
// does.
QByteArray PictureFolderTest::contentOf(const QString& name) const
{
    QFile file(pathOf(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putU16(QByteArray& bytes, int at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void putU32(QByteArray& bytes, int at, std::uint32_t value)
{
    putU16(bytes, at, value);
    putU16(bytes, at + 2, value >> 16);
}

std::uint32_t u32At(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    // Runs from the highest byte down, so that the first byte ends in the low bits: 36 04 00 00
    // gives 0x436, or 1078.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The sizes and the pixel offset follow from the palette and pixels supplied; width, height, bit
// count and compression are written as given, with no check that they agree. With 256 palette
// entries the pixels start at 14 + 40 + 1024 = 1078.
QByteArray makeBitmapFile(const BitmapFileDescription& description)
{
    const int paletteBytes = 4 * static_cast<int>(description.palette.size());
    QByteArray file(14 + 40 + paletteBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    putU32(file, 2, static_cast<std::uint32_t>(file.size() + description.pixels.size()));
    putU32(file, 10, static_cast<std::uint32_t>(14 + 40 + paletteBytes));
    putU32(file, 14, 40);
    putU32(file, 18, static_cast<std::uint32_t>(description.width));
    // The cast keeps the bit pattern of a negative height, which marks rows stored from the top:
    // -3 becomes 0xFFFFFFFD.
    putU32(file, 22, static_cast<std::uint32_t>(description.height));
    putU16(file, 26, 1);
    putU16(file, 28, static_cast<std::uint32_t>(description.bitCount));
    putU32(file, 30, description.compression);
    putU32(file, 34, static_cast<std::uint32_t>(description.pixels.size()));
    putU32(file, 46, static_cast<std::uint32_t>(description.palette.size()));
    for (std::size_t i = 0; i < description.palette.size(); ++i) {
        const TColor colour = description.palette[i];
        // An entry is blue, green, red and a byte left zero by the initial fill; entry 2 starts at
        // byte 62.
        const int at = 54 + 4 * static_cast<int>(i);
        file[at] = static_cast<char>(toolkit::blueOf(colour));
        file[at + 1] = static_cast<char>(toolkit::greenOf(colour));
        file[at + 2] = static_cast<char>(toolkit::redOf(colour));
    }
    return file + description.pixels;
}

namespace {

// The CRC-32 of PNG chunks (ISO 3309), bit by bit.
std::uint32_t pngChecksum(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        // Zero minus the low bit is a mask of all ones or all zeros, so the polynomial is applied
        // only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian32(std::uint32_t value)
{
    const char bytes[] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                          static_cast<char>(value)};
    return QByteArray(bytes, 4);
}

// The length counts the data alone, but the checksum covers the type as well. An empty IEND is
// therefore a zero length, the four letters and AE 42 60 82.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + typed + bigEndian32(pngChecksum(typed));
}

}  // namespace

QByteArray makePngFile(const PngFileDescription& description)
{
    QByteArray header = bigEndian32(description.width) + bigEndian32(description.height);
    header += static_cast<char>(description.bitDepth);
    header += static_cast<char>(description.colourType);
    header += QByteArray(3, '\0');  // deflate, adaptive filtering, no interlace
    // The rows are divided evenly: 12 bytes over a height of 2 make rows of 6, stored as 7 with
    // the filter byte in front. A zero height is kept out of the division.
    const qsizetype rowBytes = description.height ? description.rows.size() / description.height : 0;
    QByteArray filtered;
    for (qsizetype at = 0; at < description.rows.size(); at += rowBytes)
        filtered += '\0' + description.rows.mid(at, rowBytes);
    QByteArray file("\x89PNG\r\n\x1a\n");
    file += pngChunk("IHDR", header);
    // A PNG reader expects the palette before tRNS, and both before IDAT.
    if (!description.palette.isEmpty())
        file += pngChunk("PLTE", description.palette);
    if (!description.transparency.isEmpty())
        file += pngChunk("tRNS", description.transparency);
    // qCompress puts the length before the zlib stream.
    file += pngChunk("IDAT", qCompress(filtered).mid(4));
    return file + pngChunk("IEND", QByteArray());
}

namespace {

// The DC coefficients of all colours first, then every AC coefficient of one
// colour after the other.
std::vector<jpeg_scan_info> scanPerCoefficient()
{
    std::vector<jpeg_scan_info> scans{{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
    // Coefficient 0 is the DC term sent above, so each colour adds scans 1 to 63: 1 + 3 * 63 = 190
    // in all.
    for (int component = 0; component < 3; ++component)
        for (int coefficient = 1; coefficient < DCTSIZE2; ++coefficient)
            scans.push_back({1, {component, 0, 0, 0}, coefficient, coefficient, 0, 0});
    return scans;
}

}  // namespace

QByteArray makeJpegFile(const JpegFileDescription& description)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be set before jpeg_create_compress, which reports through it. The
    // standard one ends the process on a fatal error and throws nothing.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* written = nullptr;
    unsigned long writtenBytes = 0;
    // Given a null buffer, libjpeg allocates the memory and enlarges it as needed; this function
    // owns it afterwards and frees it once the bytes are copied.
    jpeg_mem_dest(&info, &written, &writtenBytes);
    info.image_width = static_cast<JDIMENSION>(description.width);
    info.image_height = static_cast<JDIMENSION>(description.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and reset the restart interval and the scan script, so
    // this call has to stand between them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.restart_interval = description.restartInterval;
    // Declared outside the branch because libjpeg keeps only a pointer to the script, which must
    // stay valid until compression finishes.
    const std::vector<jpeg_scan_info> scans = scanPerCoefficient();
    if (description.coding == JpegCoding::Progressive)
        jpeg_simple_progression(&info);
    if (description.coding == JpegCoding::ProgressiveByCoefficient) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(description.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends this loop. The tiles repeat after 32
    // pixels: column 40 takes the colour of column 8.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < description.width; ++x) {
            const TColor colour = tileColour(x % 32, y % 32);
            row[3 * x] = static_cast<JSAMPLE>(toolkit::redOf(colour));
            row[3 * x + 1] = static_cast<JSAMPLE>(toolkit::greenOf(colour));
            row[3 * x + 2] = static_cast<JSAMPLE>(toolkit::blueOf(colour));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray jpeg(reinterpret_cast<const char*>(written), static_cast<qsizetype>(writtenBytes));
    std::free(written);
    return jpeg;
}

JpegScan firstJpegScan(const QByteArray& jpeg)
{
    const auto byteAt = [&](int at) { return static_cast<std::uint8_t>(jpeg[at]); };
    const int marker = static_cast<int>(jpeg.indexOf("\xFF\xDA"));
    if (marker < 0) {
        ADD_FAILURE() << "no scan";
        return {};
    }
    JpegScan scan;
    // The scan header's length includes its own two bytes but not the marker: with the marker at
    // 600 and a length of 12, the data starts at 614.
    scan.start = marker + 2 + (byteAt(marker + 2) << 8 | byteAt(marker + 3));
    // The data runs to the first marker other than a stuffed zero or a restart.
    int end = scan.start;
    while (end + 1 < jpeg.size() &&
           !(byteAt(end) == 0xFF && byteAt(end + 1) != 0x00 && (byteAt(end + 1) < 0xD0 || byteAt(end + 1) > 0xD7)))
        ++end;
    scan.length = end - scan.start;
    return scan;
}

namespace {

// Only toolkit::Error becomes text; any other exception passes on to GoogleTest, which fails the
// test.
template <typename Load>
QString errorOf(Load load)
{
    try {
        load();
    } catch (const toolkit::Error& error) {
        return error.text();
    }
    return QString();
}

}  // namespace

QString loadError(const QString& path)
{
    return errorOf([&] { pictures::loadPicture(path); });
}

QString decodeError(const QByteArray& bytes, const QString& fileName)
{
    return errorOf([&] { pictures::decodePicture(bytes, fileName); });
}

}  // namespace picture_tests
