#include "WalkFiles.h"

#include "RecordingWriter.h"

#include "toolkit/Error.h"
#include "pictures/Picture.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace walk {
namespace {

// A picture whose every pixel tells where it is, so a row written back in
// the wrong place or with the marker's black shows.
toolkit::Bitmap tellTalePicture(int width, int height)
{
    toolkit::Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, toolkit::rgb(1 + y % 250, 1 + x % 250, 1 + (3 * x + y) % 250));
    return picture;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QImage numberedFrame(int number, QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor::fromHsv(number * 30 % 360, 200, 200));
    QPainter painter(&frame);
    painter.fillRect(number * 4 % size.width(), 0, 8, size.height(), Qt::black);
    return frame;
}

}  // namespace

WalkFiles::WalkFiles()
{
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder for the walk");
    makePictures();
    makeRecordings();
    makeSaveTargets();
}

WalkFiles::~WalkFiles() = default;

QString WalkFiles::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(pathOf(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    return file.fileName();
}

void WalkFiles::makePictures()
{
    const QString small = pathOf(QStringLiteral("small.bmp"));
    pictures::savePicture(tellTalePicture(64, 48), small);
    // Wider than the row planes and taller than the selector reaches.
    const QString large = pathOf(QStringLiteral("large.bmp"));
    pictures::savePicture(tellTalePicture(800, 600), large);
    const QByteArray jpeg = bytesOf(QStringLiteral(WALK_PICTURE_FIXTURES "/baseline.jpg"));
    const QString photo = writeFile(QStringLiteral("photo.jpg"), jpeg);
    for (const QString& valid : {small, large, photo}) {
        loaded_.emplace(valid, pictures::loadPicture(valid));
        pictures_.push_back({valid});
    }

    const QByteArray bitmap = bytesOf(small);
    pictures_.push_back({writeFile(QStringLiteral("cut.bmp"), bitmap.left(bitmap.size() / 2)), true});
    pictures_.push_back({writeFile(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)), true});
    pictures_.push_back({writeFile(QStringLiteral("header-only.bmp"), bitmap.left(20)), true});
    pictures_.push_back({writeFile(QStringLiteral("notes.xyz"), "not a picture\n"), true});
    pictures_.push_back({pathOf(QStringLiteral("missing.bmp")), true});
    // Metafiles, whole and cut: what each does is taken from the reader once
    // here, and every opening in the walk must do the same.
    for (const QString& name : {QStringLiteral("shapes.emf"), QStringLiteral("placeable.wmf")}) {
        const QByteArray metafile = bytesOf(QStringLiteral(WALK_METAFILE_FIXTURES "/") + name);
        for (const QString& path : {writeFile(name, metafile),
                                    writeFile(QStringLiteral("cut-") + name, metafile.left(metafile.size() / 2))}) {
            try {
                loaded_.emplace(path, pictures::loadPicture(path));
                pictures_.push_back({path});
            } catch (const toolkit::Error&) {
                pictures_.push_back({path, true});
            }
        }
    }

    QDir(folder_.path()).mkdir(QStringLiteral("album"));
    pictures_.push_back({pathOf(QStringLiteral("album")), false, true});
    pictures_.push_back({});
}

void WalkFiles::makeRecordings()
{
    video_tools::RecordingFormat format;
    format.encoders = {QStringLiteral("mjpeg")};
    format.width = 96;
    format.height = 64;
    format.groupOfPictures = 1;
    format.bFrames = 0;
    const QString clip = pathOf(QStringLiteral("clip.avi"));
    video_tools::RecordingWriter writer(clip, format);
    for (int frame = 0; frame < 12; ++frame)
        writer.write(numberedFrame(frame, QSize(format.width, format.height)));
    writer.finish();
    recordings_.push_back({clip});

    const QByteArray recording = bytesOf(clip);
    recordings_.push_back({writeFile(QStringLiteral("cut.avi"), recording.left(recording.size() / 3)), true});
    recordings_.push_back({writeFile(QStringLiteral("notes.avi"), "not a recording\n"), true});
    recordings_.push_back({pathOf(QStringLiteral("album")), false, true});
    recordings_.push_back({});
}

void WalkFiles::makeSaveTargets()
{
    QDir(folder_.path()).mkdir(QStringLiteral("saved"));
    saveTargets_.push_back({pathOf(QStringLiteral("saved/first.bmp"))});
    saveTargets_.push_back({pathOf(QStringLiteral("saved/second.bmp"))});
    saveTargets_.push_back({pathOf(QStringLiteral("saved")), false, true});
    // A folder that is not there.
    saveTargets_.push_back({pathOf(QStringLiteral("nowhere/new.bmp")), true});
    saveTargets_.push_back({});

    QDir(folder_.path()).mkdir(QStringLiteral("locked"));
    pictures::savePicture(tellTalePicture(8, 8), keptFile());
    keptBytes_ = bytesOf(keptFile());
    readOnly_ = std::make_unique<faults::ReadOnlyFolder>(pathOf(QStringLiteral("locked")));
    if (readOnly_->refuses()) {
        saveTargets_.push_back({keptFile(), true});
        saveTargets_.push_back({pathOf(QStringLiteral("locked/new.bmp")), true});
    }
}

QString WalkFiles::keptFile() const { return pathOf(QStringLiteral("locked/kept.bmp")); }

}  // namespace walk
