// Files dropped onto the main window, as a file manager drops them: only
// files on this computer are taken, and each opens by the bytes of its name,
// also a name that is not UTF-8.

#include "app/MonitorP1.h"
#include "tests/support/Answers.h"
#include "toolkit/ModalSeam.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "tests/support/OldArchiveNames.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using testing_support::kCp1251;
using testing_support::kNotUtf8;

class Drops : public testing::Test {
public:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A file URL as a file manager writes it: every byte of the path that
    // is not plain ASCII percent-encoded.
    static QUrl fileUrl(const QByteArray& path) { return QUrl::fromEncoded("file://" + path.toPercentEncoding("/")); }

    // Whether the window takes the drag as it enters and as it moves, and
    // the drop; what it opens, it opens once the event loop runs.
    struct Taken {
        bool entering, moving, dropped;
    };
    Taken drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(300, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        QTest::qWait(50);
        return {enter.isAccepted(), move.isAccepted(), dropped.isAccepted()};
    }

    // A picture saved under a name of these bytes, which Qt cannot name.
    QByteArray pictureNamed(const char* name, QRgb colour)
    {
        const QString ascii = folder.filePath(QStringLiteral("ascii.png"));
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(ascii, name[std::strlen(name) - 1] == 'g' ? "PNG" : "BMP"));
        const QByteArray path = QFile::encodeName(folder.path()) + '/' + name;
        EXPECT_EQ(std::rename(QFile::encodeName(ascii).constData(), path.constData()), 0);
        return path;
    }

    QTemporaryDir folder;
    TMonitor2 window;
};

}  // namespace

TEST_F(Drops, AddressesOfOtherComputersAreNotTaken)
{
    for (const char* address : {"https://example.org/picture.bmp", "http://example.org/recording.mp4",
                                "sftp://example.org/home/student/picture.bmp", "ftp://example.org/picture.bmp"}) {
        SCOPED_TRACE(address);
        const Taken taken = drop({QUrl(QString::fromLatin1(address))});
        EXPECT_FALSE(taken.entering);
        EXPECT_FALSE(taken.moving);
        EXPECT_FALSE(taken.dropped);
    }
    EXPECT_FALSE(window.Image1->hasPicture());
    EXPECT_FALSE(window.Panel1->isHidden()) << "the title screen was left";

    // Beside a file of this computer, the file is taken and opens.
    const QByteArray picture = pictureNamed("navy.bmp", qRgb(0, 0, 128));
    const Taken taken = drop({QUrl(QStringLiteral("https://example.org/picture.bmp")), fileUrl(picture)});
    EXPECT_TRUE(taken.entering && taken.moving && taken.dropped);
    ASSERT_TRUE(window.Image1->hasPicture());
    EXPECT_EQ(window.Image1->picture()->pixel(29, 19), toolkit::rgb(0, 0, 128));
}

TEST_F(Drops, AFileWhoseNameIsNotUtf8OpensByItsBytes)
{
    for (const auto& [name, colour] : {std::pair{kCp1251, qRgb(200, 10, 10)}, std::pair{kNotUtf8, qRgb(10, 150, 20)}}) {
        SCOPED_TRACE(name);
        const Taken taken = drop({fileUrl(pictureNamed(name, colour))});
        EXPECT_TRUE(taken.entering && taken.moving && taken.dropped);
        ASSERT_TRUE(window.Image1->hasPicture());
        EXPECT_EQ(window.Image1->picture()->pixel(15, 10), toolkit::rgb(qRed(colour), qGreen(colour), qBlue(colour)));
    }
}

// The error box names the file as a file manager does: each byte that is no
// text shown as the replacement character.
TEST_F(Drops, AMissingFileOfSuchANameIsNamedWithReplacementCharacters)
{
    QString error;
    testing_support::acceptErrorBox(&error);
    drop({fileUrl(QFile::encodeName(folder.path()) + "/" + kNotUtf8)});
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    const QString expected = QStringLiteral("Не удаётся открыть файл \"%1/\uFFFD\uFFFD.png\". ").arg(folder.path());
    EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
}
