// Saves on a disk that is nearly full: a save that does not fit says so with
// the system's reason and leaves the file that was there byte for byte, and
// nothing beside it; one that fits is written whole. Small files matter most:
// a writer that buffers them reports them written before the disk refuses.

#include "SaveTesting.h"
#include "UnwritablePlaces.h"

#include "pictures/Picture.h"
#include "toolkit/Error.h"
#include "toolkit/FileSaving.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <functional>
#include <ostream>

namespace {

using toolkit::Bitmap;

constexpr qint64 kPage = 4096;  // the unit a tmpfs gives out its space in

// The size of a 24-bit bitmap file, rows padded to 4 bytes.
qint64 bitmapFileBytes(int width, int height) { return 54 + qint64{height} * ((3 * width + 3) / 4 * 4); }

// What is saved, and how many bytes the file takes, worked out apart from the
// code that writes it.
struct Saved {
    const char* name;
    qint64 bytes;
    std::function<void(const QString& path)> save;
};

void PrintTo(const Saved& saved, std::ostream* out) { *out << saved.name; }

Saved picture(int width, int height, const char* name)
{
    return {name, bitmapFileBytes(width, height),
            [=](const QString& path) { pictures::savePicture(Bitmap(width, height, 0x00336699), path); }};
}

Saved signal()
{
    static const QByteArray content = faults::aLineSignalFile();
    return {"signal", content.size(), [](const QString& path) { toolkit::saveFile(path, content); }};
}

class NearlyFullDisk : public testing::TestWithParam<Saved>, protected faults::SavePlace {
protected:
    void SetUp() override { ASSERT_TRUE(QFileInfo(place).isDir()); }

    // Mounts a small disk, keeps a file on it when asked, fills it and gives
    // back room bytes of the filler. Returns the pages then free, as the
    // file system tells them.
    qint64 makeDisk(qint64 room, bool keepFile)
    {
        disk = std::make_unique<faults::SmallDisk>(place, 256);
        if (!disk->mounted()) {
            ADD_FAILURE() << "no small disk: " << disk->whyNot().toStdString();
            return -1;
        }
        if (keepFile) {
            pictures::savePicture(Bitmap(8, 8, 0x00ABCDEF), kept);
            keptBytes = faults::bytesOf(kept);
        }
        const QString filler = QDir(place).filePath(QStringLiteral("filler"));
        EXPECT_TRUE(faults::fillDisk(filler));
        EXPECT_EQ(QFileInfo(filler).size() % kPage, 0);
        EXPECT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - room));
        struct statvfs space {};
        EXPECT_EQ(::statvfs(QFile::encodeName(place).constData(), &space), 0);
        return static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize) / kPage;
    }

    QByteArray keptBytes;
    std::unique_ptr<faults::SmallDisk> disk;
};

TEST_P(NearlyFullDisk, ASaveThatDoesNotFitIsRefusedAndKeepsTheFile)
{
    const Saved& saved = GetParam();
    const qint64 pagesNeeded = (saved.bytes + kPage - 1) / kPage;
    for (const bool overOldFile : {true, false}) {
        for (const qint64 room :
             {qint64{0}, qint64{1}, qint64{4095}, qint64{4096}, qint64{4097}, saved.bytes - 1, saved.bytes, pagesNeeded * kPage}) {
            SCOPED_TRACE(testing::Message() << "room " << room << (overOldFile ? ", over a file" : ", a new name"));
            const qint64 freePages = makeDisk(room, overOldFile);
            ASSERT_EQ(freePages, room / kPage) << "the disk does not have the room it was given";
            const QString path = overOldFile ? kept : QDir(place).filePath(QStringLiteral("new.bmp"));
            QString error;
            try {
                saved.save(path);
            } catch (const toolkit::Error& refused) {
                error = refused.text();
            }
            const bool fits = pagesNeeded <= freePages;
            if (fits) {
                EXPECT_EQ(error, QString());
                EXPECT_EQ(QFileInfo(path).size(), saved.bytes);
            } else {
                EXPECT_EQ(error, QStringLiteral("Не удаётся создать файл \"%1\". Нет свободного места на устройстве").arg(path));
                if (overOldFile) {
                    EXPECT_EQ(faults::bytesOf(kept), keptBytes) << "the file that was there changed";
                }
            }
            QStringList expectedFiles{QStringLiteral("filler")};
            if (overOldFile || fits)
                expectedFiles << QFileInfo(path).fileName();
            EXPECT_EQ(filesInPlace(), expectedFiles);
            disk.reset();
        }
    }
}

// A picture within one page, the 70 × 46 one that came out cut, and a line
// signal file of about 15 KB: all under the 16 KiB a buffered writer takes in.
INSTANTIATE_TEST_SUITE_P(PicturesAndSignal, NearlyFullDisk,
                         testing::Values(picture(10, 10, "picture10x10"), picture(70, 46, "picture70x46"), signal()),
                         [](const testing::TestParamInfo<Saved>& tested) { return std::string(tested.param.name); });

}  // namespace
