#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the save fault tests share: the content they save and the folder
// they save into.
namespace faults {

// The line signal file of a traced row with its output, as the trace view
// saves it: a heading and 714 lines, about 15 KB.
QByteArray aLineSignalFile();

// The whole content of a file; empty when it cannot be read.
QByteArray bytesOf(const QString& path);

// A folder "place" of a test's own, where a file "kept.bmp" is saved over.
struct SavePlace {
    SavePlace();

    // Everything in the place, hidden files and pipes too.
    QStringList filesInPlace() const;

    QTemporaryDir folder;
    const QString place = folder.filePath(QStringLiteral("place"));
    const QString kept = QDir(place).filePath(QStringLiteral("kept.bmp"));
};

}  // namespace faults
