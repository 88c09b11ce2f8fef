#pragma once

#include "tests/faults/UnwritablePlaces.h"
#include "toolkit/bitmap/Bitmap.h"

#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace walk {

// A file the walk offers to an open or save dialog, and what choosing it
// must lead to.
struct FileChoice {
    QString path;  // empty: the dialog is cancelled
    // Opening: the file cannot be loaded. Saving: the place cannot be written.
    bool fails = false;
    // A folder: the dialog opens it instead of returning it, and the walk
    // then cancels the dialog.
    bool isFolder = false;
};

// The small files of a walk, made at start in a folder of their own: valid
// and broken pictures, a tiny recording and a broken one, and places to
// save to that can and cannot be written.
class WalkFiles {
public:
    WalkFiles();
    ~WalkFiles();
    WalkFiles(const WalkFiles&) = delete;
    WalkFiles& operator=(const WalkFiles&) = delete;

    const std::vector<FileChoice>& pictures() const { return pictures_; }
    const std::vector<FileChoice>& recordings() const { return recordings_; }
    const std::vector<FileChoice>& saveTargets() const { return saveTargets_; }

    // The picture a valid picture file holds, as it was loaded at start.
    const toolkit::Bitmap& pictureIn(const QString& path) const { return loaded_.at(path); }

    // The file kept in the folder that cannot be written, and its bytes.
    QString keptFile() const;
    const QByteArray& keptBytes() const { return keptBytes_; }
    // Why the read-only folder is not offered, when it is not (empty when it is).
    QString readOnlyFolderMissing() const { return readOnly_->whyNot(); }

private:
    QString pathOf(const QString& name) const { return folder_.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    void makePictures();
    void makeRecordings();
    void makeSaveTargets();

    QTemporaryDir folder_;
    std::vector<FileChoice> pictures_;
    std::vector<FileChoice> recordings_;
    std::vector<FileChoice> saveTargets_;
    std::map<QString, toolkit::Bitmap> loaded_;
    QByteArray keptBytes_;
    std::unique_ptr<faults::ReadOnlyFolder> readOnly_;
};

}  // namespace walk
