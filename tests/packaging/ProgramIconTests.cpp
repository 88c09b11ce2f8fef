#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const QDir kIcons(QStringLiteral(":/assets/icons"));

// The sizes of the desktop's icon theme, each rendered from the one drawing.
TEST(ProgramIcon, IsRenderedInEverySizeOfTheIconTheme)
{
    std::vector<int> sizes;
    for (const QString& name : kIcons.entryList(QDir::Files)) {
        const QImage icon(kIcons.filePath(name));
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        EXPECT_EQ(icon.width(), icon.height()) << name.toStdString();
        EXPECT_EQ(name, QStringLiteral("icon-%1.png").arg(icon.width()));
        sizes.push_back(icon.width());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

// The rounded casing leaves the corners clear, so the icon sits on any
// background; the screen in the middle is opaque.
TEST(ProgramIcon, HasClearCornersAndAnOpaqueMiddle)
{
    for (const QString& name : kIcons.entryList(QDir::Files)) {
        const QImage icon(kIcons.filePath(name));
        ASSERT_TRUE(icon.hasAlphaChannel()) << name.toStdString();
        const int last = icon.width() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << name.toStdString();
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255) << name.toStdString();
    }
}

}  // namespace
