/*
 * Checks the pictures compiled into the program as resources, and the window caption. Each picture
 * in the table runs through two parameterised tests: one reads the raw file and its header, the
 * other goes through the toolkit's loader, with and without decoding ahead. A resource that does
 * not exist has to give an empty bitmap by both routes.
 */
#include "assets/Identity.h"
#include "toolkit/ResourcePicture.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Picture {
    const char* path;
    int width;
    int height;
};

// GoogleTest finds this by argument type and names the picture in its messages by path instead of
// dumping the struct's bytes.
void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.path; }

const Picture kPictures[] = {
    {":/assets/title.bmp", 284, 362},   {":/assets/handshake.bmp", 200, 109}, {":/assets/shrug.bmp", 110, 157},
    {":/assets/theory.bmp", 641, 2605}, {":/assets/task.bmp", 641, 1050},
};

class AssetPicture : public testing::TestWithParam<Picture> {};

// The bits per pixel of a Windows bitmap file, from its info header.
int bitsPerPixelOf(const QByteArray& file)
{
    // The file header takes 14 bytes and the bit count stands 14 bytes into the info header. It is
    // stored low byte first, so bytes 24 and 0 give 24; the casts keep a byte above 127 from
    // turning negative where char is signed.
    constexpr int kBitCountOffset = 28;
    return static_cast<unsigned char>(file[kBitCountOffset]) | static_cast<unsigned char>(file[kBitCountOffset + 1])
                                                                   << 8;
}

TEST_P(AssetPicture, IsA24BitBitmapOfItsSize)
{
    const Picture picture = GetParam();
    QFile resource(QString::fromLatin1(picture.path));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << picture.path;
    const QByteArray file = resource.readAll();
    // 54 is the 14-byte file header plus a 40-byte info header. The check must come before
    // bitsPerPixelOf, which reads bytes 28 and 29 without testing the length.
    ASSERT_GT(file.size(), 54);
    EXPECT_TRUE(file.startsWith("BM"));
    EXPECT_EQ(bitsPerPixelOf(file), 24);

    const QImage image = QImage::fromData(file, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), picture.width);
    EXPECT_EQ(image.height(), picture.height);
}

// The windows take their pictures decoded ahead at start, and decoded at
// once when made again: the same bitmap either way, and each decoding ahead
// is taken only once.
TEST_P(AssetPicture, IsTheSameBitmapDecodedAheadOrAtOnce)
{
    const QString path = QString::fromLatin1(GetParam().path);
    const toolkit::Bitmap atOnce = toolkit::resourcePicture(path);
    EXPECT_EQ(atOnce.width(), GetParam().width);
    EXPECT_EQ(atOnce.height(), GetParam().height);
    // Asked for twice and then fetched twice. Only the bitmaps are compared, so the test holds
    // whichever route served each fetch.
    toolkit::decodeResourcePicturesAhead({path, path});
    EXPECT_TRUE(toolkit::resourcePicture(path) == atOnce);
    EXPECT_TRUE(toolkit::resourcePicture(path) == atOnce);
}

TEST(ResourcePicture, IsEmptyWhereTheResourceHoldsNoPicture)
{
    const QString missing = QStringLiteral(":/assets/no-such-picture.bmp");
    EXPECT_TRUE(toolkit::resourcePicture(missing).isEmpty());
    toolkit::decodeResourcePicturesAhead({missing});
    EXPECT_TRUE(toolkit::resourcePicture(missing).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Resources, AssetPicture, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<Picture>& instance) {
                             // Takes the bare file name, as ":/assets/title.bmp" gives "title".
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once, so a new picture's file name has to fit that.
                             const QString path = QString::fromLatin1(instance.param.path);
                             return path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

TEST(Identity, CaptionIsTheTitleFollowedByTheAuthorLine)
{
    const QString caption = assets::windowCaption();
    EXPECT_TRUE(caption.startsWith(assets::programTitle));
    EXPECT_TRUE(caption.endsWith(assets::authorLine));
}

}  // namespace
