// Metafiles that lie: real fixtures cut short or with fields overwritten, and
// random bytes. Each either throws toolkit::Error or renders what it can.

#include "MetafileFixtures.h"

#include "toolkit/Error.h"
#include "pictures/metafile/Metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

using toolkit::Bitmap;

namespace {

// The truncation and corruption tests both run through this list, so a name added here is put
// through both.
const char* const kFixtures[] = {"shapes.emf", "text.emf", "mapping.emf",   "saved_state.emf", "bitmap.emf",
                                 "clip.emf",   "page.emf", "placeable.wmf", "plain.wmf",       "curves.wmf"};

// Renders, and says whether an Error was thrown; anything else escapes the test.
bool rendersOrRefuses(const QString& name, const QByteArray& bytes, std::optional<Bitmap>* picture = nullptr)
{
    try {
        const Bitmap rendered = renderMetafile(name, bytes);
        if (picture)
            *picture = rendered;
        return true;
    } catch (const toolkit::Error& error) {
        EXPECT_FALSE(error.text().isEmpty());
        return false;
    }
}

// Changes a copy, so one fixture can serve several cases. The value is stored in the host's byte
// order, which matches the files on a little-endian machine; offset + 4 must lie within the bytes.
QByteArray withUint32(QByteArray bytes, qsizetype offset, std::uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
}

std::uint32_t uint32At(const QByteArray& bytes, qsizetype offset)
{
    std::uint32_t value = 0;
    // mid stops at the end of the bytes, so a field cut off there is read with zeros for the
    // missing bytes, not past the end.
    const QByteArray field = bytes.mid(offset, sizeof value);
    std::memcpy(&value, field.constData(), static_cast<std::size_t>(field.size()));
    return value;
}

// The offset of the first EMF record of a type.
qsizetype emfRecordOffset(const QByteArray& bytes, std::uint32_t type)
{
    // A record starts with its type and its size in bytes, and the size leads to the next: after a
    // 148-byte header the second record is at 148. The walk needs intact sizes, hence a whole
    // fixture. The 0 returned for a missing type is the header's own offset.
    for (qsizetype offset = 0; offset + 8 <= bytes.size(); offset += uint32At(bytes, offset + 4))
        if (uint32At(bytes, offset) == type)
            return offset;
    ADD_FAILURE() << "no record of type " << type;
    return 0;
}

constexpr std::uint32_t kEmfHeader = 1;
constexpr std::uint32_t kEmfSelectObject = 37;
constexpr qsizetype kEmfHeaderSize = 148;  // what both EMF writers write
// Four 32-bit edges start here, left, top, right and bottom at 24, 28, 32 and 36, in hundredths of
// a millimetre. The signature follows at 40.
constexpr qsizetype kEmfFrameAt = 24;

TEST(BadMetafile, EmptyBytesAreRefused)
{
    EXPECT_THROW(pictures::metafile::renderEnhancedMetafile(QByteArray()), toolkit::Error);
    EXPECT_THROW(pictures::metafile::renderWindowsMetafile(QByteArray()), toolkit::Error);
}

TEST(BadMetafile, TheOtherFormatIsRefused)
{
    EXPECT_THROW(pictures::metafile::renderEnhancedMetafile(metafileFixture("plain.wmf")), toolkit::Error);
    EXPECT_THROW(pictures::metafile::renderWindowsMetafile(metafileFixture("shapes.emf")), toolkit::Error);
}

TEST(BadMetafile, EveryTruncationRendersOrIsRefused)
{
    for (const char* name : kFixtures) {
        const QByteArray whole = metafileFixture(name);
        // Every length of the smallest fixtures, some 150 lengths of the others.
        const qsizetype step = std::max<qsizetype>(1, whole.size() / 150);
        // The result is ignored, as either outcome is right; another exception, an error without
        // text or a crash fails the test. A file of 1500 bytes is cut at 0, 10, 20 and so on, and
        // is not tried whole.
        for (qsizetype length = 0; length < whole.size(); length += step)
            rendersOrRefuses(name, whole.left(length));
    }
}

// A file that ends, or whose records stop making sense, before its end-of-file
// record was cut short: it is refused rather than shown as a part picture.
TEST(BadMetafile, AFileCutShortOfItsEndRecordIsRefusedAsTruncated)
{
    // The EMF cases with a changed size alter the record after the header, at 148 + 4 = 152. A
    // size of 0 would leave a walk standing still, 6 is less than the 8 bytes of type and size,
    // and 0x7FFFFFF0 added to 148 no longer fits a signed 32-bit offset. A WMF record begins with
    // its size, hence offset 22 + 18 = 40.
    const QByteArray shapes = metafileFixture("shapes.emf");
    const QByteArray placeable = metafileFixture("placeable.wmf");
    // A WMF record's size counts 16-bit words; the first record follows the
    // 22-byte placeable header and the 18-byte header.
    const struct {
        const char* what;
        QString name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"cut after the header", "shapes.emf", shapes.left(kEmfHeaderSize + 10), "Расширенный метафайл обрезан"},
        {"cut in half", "shapes.emf", shapes.left(shapes.size() / 2), "Расширенный метафайл обрезан"},
        {"a record running past the end", "shapes.emf", withUint32(shapes, kEmfHeaderSize + 4, 0x7FFFFFF0),
         "Расширенный метафайл обрезан"},
        {"a zero-size record", "shapes.emf", withUint32(shapes, kEmfHeaderSize + 4, 0), "Расширенный метафайл обрезан"},
        {"a record smaller than its type", "shapes.emf", withUint32(shapes, kEmfHeaderSize + 4, 6),
         "Расширенный метафайл обрезан"},
        {"a WMF cut in half", "placeable.wmf", placeable.left(placeable.size() / 2), "Метафайл обрезан"},
        {"a zero-size WMF record", "placeable.wmf", withUint32(placeable, 40, 0), "Метафайл обрезан"},
    };
    // The text is compared as well, since a refusal for another reason would not show that the cut
    // was noticed.
    for (const auto& c : cases) {
        try {
            renderMetafile(c.name, c.bytes);
            ADD_FAILURE() << c.what << ": rendered";
        } catch (const toolkit::Error& error) {
            EXPECT_EQ(error.text(), c.error) << c.what;
        }
    }
}

TEST(BadMetafile, AbsurdFramesAreRefused)
{
    const QByteArray shapes = metafileFixture("shapes.emf");
    // In turn: both sides huge, only the width huge, a width of 4294967294 that overflows signed
    // 32-bit subtraction, an empty frame, and one with its edges reversed.
    const struct {
        std::int32_t left, top, right, bottom;
    } frames[] = {{0, 0, 0x7FFFFFFF, 0x7FFFFFFF},
                  {0, 0, 2000000, 10},
                  {-0x7FFFFFFF, 0, 0x7FFFFFFF, 100},
                  {0, 0, 0, 0},
                  {100, 100, -100, -100}};
    for (const auto& frame : frames) {
        QByteArray bytes = shapes;
        bytes = withUint32(bytes, kEmfFrameAt, static_cast<std::uint32_t>(frame.left));
        bytes = withUint32(bytes, kEmfFrameAt + 4, static_cast<std::uint32_t>(frame.top));
        bytes = withUint32(bytes, kEmfFrameAt + 8, static_cast<std::uint32_t>(frame.right));
        bytes = withUint32(bytes, kEmfFrameAt + 12, static_cast<std::uint32_t>(frame.bottom));
        // A frame too large or empty, with bounds that cannot stand in for it.
        bytes = withUint32(bytes, 8, 0);
        // Only the left and right bounds change, to 0 and the frame's right edge: that is 2000000
        // in the second case and -100 in the last.
        bytes = withUint32(bytes, 16, static_cast<std::uint32_t>(frame.right));
        EXPECT_FALSE(rendersOrRefuses("shapes.emf", bytes)) << frame.right;
    }
}

// The checks of a file's first bytes refuse a header as rendering does, and
// say nothing when the bytes end inside the header or the size comes from
// records after it.
TEST(BadMetafile, TheFirstBytesRefuseAnAbsurdHeaderAsRenderingDoes)
{
    const QByteArray hugeFrame =
        withUint32(withUint32(metafileFixture("shapes.emf"), kEmfFrameAt + 8, 0x7FFFFFF), 8, 0);
    QByteArray oneUnitAnInch = metafileFixture("placeable.wmf");
    // The field is 16 bits, low byte first, so both bytes are written. At one unit an inch, a box
    // 1000 units wide measures 1000 inches.
    oneUnitAnInch[14] = 1;  // the placeable header's units per inch
    oneUnitAnInch[15] = 0;
    const QString tooLarge = QStringLiteral("Изображение слишком велико: ");
    const auto headError = [](const QByteArray& head, void (*check)(const QByteArray&)) {
        try {
            check(head);
        } catch (const toolkit::Error& error) {
            return error.text();
        }
        return QString();
    };
    const QString emfError = headError(hugeFrame.left(kEmfHeaderSize), pictures::metafile::checkEnhancedMetafileHeader);
    EXPECT_TRUE(emfError.startsWith(tooLarge)) << emfError.toStdString();
    const QString wmfError = headError(oneUnitAnInch, pictures::metafile::checkWindowsMetafileHeader);
    EXPECT_TRUE(wmfError.startsWith(tooLarge)) << wmfError.toStdString();
    EXPECT_THROW(pictures::metafile::renderEnhancedMetafile(hugeFrame), toolkit::Error);
    EXPECT_THROW(pictures::metafile::renderWindowsMetafile(oneUnitAnInch), toolkit::Error);
    // The check must stay silent for a header four bytes short, for a WMF without a placeable
    // header, and for an intact file.
    EXPECT_EQ(headError(hugeFrame.left(kEmfHeaderSize - 4), pictures::metafile::checkEnhancedMetafileHeader), "");
    EXPECT_EQ(headError(metafileFixture("plain.wmf").left(40), pictures::metafile::checkWindowsMetafileHeader), "");
    EXPECT_EQ(headError(metafileFixture("shapes.emf"), pictures::metafile::checkEnhancedMetafileHeader), "");
}

TEST(BadMetafile, AnObjectIndexOutOfRangeIsIgnored)
{
    const QByteArray shapes = metafileFixture("shapes.emf");
    // 70000 does not fit in 16 bits, 0x7FFFFFF0 is near the signed limit, and 0xFFFFFFFF has the
    // high bit that EMF uses for stock objects. Only the first selection in the file is altered.
    for (std::uint32_t index : {0x7FFFFFF0u, 0xFFFFFFFFu, 70000u}) {
        const qsizetype select = emfRecordOffset(shapes, kEmfSelectObject);
        std::optional<Bitmap> picture;
        // Has to stop the test on failure, because the next line reads the optional, which a
        // refusal leaves empty.
        ASSERT_TRUE(rendersOrRefuses("shapes.emf", withUint32(shapes, select + 8, index), &picture));
        EXPECT_EQ(picture->pixel(189, 71), toolkit::rgb(0, 0, 255)) << "later records still play";
    }
}

TEST(BadMetafile, AHeaderWithoutItsSignatureIsRefused)
{
    const QByteArray bytes = metafileFixture("shapes.emf");
    // Confirms that the header record starts at byte 0, on which the signature's offset of 40
    // rests.
    ASSERT_EQ(uint32At(bytes, 0), kEmfHeader);
    EXPECT_THROW(pictures::metafile::renderEnhancedMetafile(withUint32(bytes, 40, 0)), toolkit::Error);
}

TEST(BadMetafile, AWindowsMetafileWithoutSizeIsRefused)
{
    // Cut before the window extent: no placeable header and no window.
    EXPECT_THROW(pictures::metafile::renderWindowsMetafile(metafileFixture("plain.wmf").left(28)), toolkit::Error);
}

TEST(BadMetafile, RandomBytesRenderOrAreRefused)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Lengths go
    // from 0 to 2047, empty input included.
    std::mt19937 random(20261221);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(static_cast<qsizetype>(random() % 2048), '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        rendersOrRefuses("random.emf", bytes);
        rendersOrRefuses("random.wmf", bytes);
    }
}

TEST(BadMetafile, CorruptedFixturesRenderOrAreRefused)
{
    // One generator runs through all fixtures, so a name added to kFixtures anywhere but at the
    // end changes the bytes tried for those after it.
    std::mt19937 random(4242);
    for (const char* name : kFixtures) {
        const QByteArray original = metafileFixture(name);
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes = original;
            // One to eight writes a round, about half of them 0xFF, which tends to make sizes and
            // counts huge or negative. The same byte may be hit twice.
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int change = 0; change < changes; ++change) {
                const auto at = static_cast<qsizetype>(random() % static_cast<std::uint32_t>(bytes.size()));
                bytes[at] = static_cast<char>(random() % 2 ? random() : 0xFF);
            }
            rendersOrRefuses(name, bytes);
        }
    }
}

}  // namespace
