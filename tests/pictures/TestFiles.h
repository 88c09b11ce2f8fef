#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace picture_tests {

QByteArray readFixture(const QString& name);
// A file name as a test name: letters and digits, the rest underscores.
std::string testNameOf(const char* fileName);

// A folder of its own for each test that writes files.
class PictureFolderTest : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return folder_.filePath(name); }
    // Writes the bytes under the name in the folder and returns the file's path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray contentOf(const QString& name) const;

private:
    QTemporaryDir folder_;
};

// Little-endian edits of picture bytes for the tests that derive broken or
// unusual files from real ones.
void putU16(QByteArray& bytes, int at, std::uint32_t value);
void putU32(QByteArray& bytes, int at, std::uint32_t value);
std::uint32_t u32At(const QByteArray& bytes, int at);

// A Windows bitmap file with the 40-byte info header, assembled field by field
// for the tests of layouts and of broken headers.
struct BitmapFileDescription {
    std::int32_t width = 1;
    std::int32_t height = 1;
    int bitCount = 8;
    std::uint32_t compression = 0;
    std::vector<toolkit::TColor> palette;
    QByteArray pixels;
};
QByteArray makeBitmapFile(const BitmapFileDescription& description);

// A PNG file assembled chunk by chunk, its pixels compressed with zlib
// (through qCompress) and its checksums computed here, for pictures that no
// fixture tool writes the way a test needs them. Rows are given without
// their filter byte; each gets filter 0 (none).
struct PngFileDescription {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int bitDepth = 8;
    int colourType = 2;  // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
    QByteArray palette;       // PLTE's data, none when empty
    QByteArray transparency;  // tRNS's data, none when empty
    QByteArray rows;          // height rows of samples, big-endian
};
QByteArray makePngFile(const PngFileDescription& description);

// A JPEG of the four tiles (tileColour) over the given size, written by libjpeg.
enum class JpegCoding {
    Baseline,
    Progressive,  // libjpeg's usual ten scans
    // A scan for each coefficient of each colour: 190 scans, as valid as any.
    ProgressiveByCoefficient,
};
struct JpegFileDescription {
    int width = 32;
    int height = 32;
    JpegCoding coding = JpegCoding::Baseline;
    unsigned restartInterval = 0;  // MCUs between restart markers; 0 for none
};
QByteArray makeJpegFile(const JpegFileDescription& description);
// Where the entropy-coded data of the first scan starts and how long it is.
struct JpegScan {
    int start = 0;
    int length = 0;
};
JpegScan firstJpegScan(const QByteArray& jpeg);

// The error text loadPicture throws for the file, or "" when it loads.
QString loadError(const QString& path);
// The error text decodePicture throws for the bytes under the name, or "" when they decode.
QString decodeError(const QByteArray& bytes, const QString& fileName);

}  // namespace picture_tests
