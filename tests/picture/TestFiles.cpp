#include "FixturePictures.h"
#include "TestFiles.h"

#include "toolkit/Error.h"
#include "toolkit/picture/Picture.h"

#include <QFile>

#include <cctype>
#include <cstdlib>

namespace picture_tests {
namespace {

std::string channels(TColor colour)
{
    return "rgb(" + std::to_string(toolkit::redOf(colour)) + ", " + std::to_string(toolkit::greenOf(colour)) + ", " +
           std::to_string(toolkit::blueOf(colour)) + ")";
}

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
        return ::testing::AssertionFailure() << "size " << bitmap.width() << " x " << bitmap.height()
                                             << ", expected " << width << " x " << height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TColor got = bitmap.pixel(x, y);
            const TColor want = expected(x, y);
            const bool close = want == kAnyColour || withinTolerance(got, want, tolerance);
            if (!close)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << channels(got)
                                                     << ", expected " << channels(want);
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
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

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
    putU32(file, 22, static_cast<std::uint32_t>(description.height));
    putU16(file, 26, 1);
    putU16(file, 28, static_cast<std::uint32_t>(description.bitCount));
    putU32(file, 30, description.compression);
    putU32(file, 34, static_cast<std::uint32_t>(description.pixels.size()));
    putU32(file, 46, static_cast<std::uint32_t>(description.palette.size()));
    for (std::size_t i = 0; i < description.palette.size(); ++i) {
        const TColor colour = description.palette[i];
        const int at = 54 + 4 * static_cast<int>(i);
        file[at] = static_cast<char>(toolkit::blueOf(colour));
        file[at + 1] = static_cast<char>(toolkit::greenOf(colour));
        file[at + 2] = static_cast<char>(toolkit::redOf(colour));
    }
    return file + description.pixels;
}

namespace {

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
    return errorOf([&] { toolkit::loadPicture(path); });
}

QString decodeError(const QByteArray& bytes, const QString& fileName)
{
    return errorOf([&] { toolkit::decodePicture(bytes, fileName); });
}

}  // namespace picture_tests
