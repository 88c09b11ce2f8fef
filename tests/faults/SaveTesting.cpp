/*
 * Supplies what the save tests compare: a sample signal file's bytes, a file's content, and the
 * names in the folder under test.
 */
#include "SaveTesting.h"

#include "signal/LineSignalFile.h"

#include <QFile>

namespace faults {

QByteArray aLineSignalFile()
{
    constexpr int kRow = 100;
    line_signal::RowPlanes planes;
    // Entries wrap at 256: column 10 of plane 5 gives 270, stored as 14.
    for (int column = 0; column < line_signal::RowPlanes::kColumns; ++column)
        for (int plane = 0; plane < 6; ++plane)
            planes.setEntry(plane, column, kRow, (column * 7 + plane * 40) % 256);
    return line_signal::lineSignalFile(planes, kRow, true);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder and both paths are already set by their initialisers in the header.
SavePlace::SavePlace() { QDir().mkdir(place); }

QStringList SavePlace::filesInPlace() const
{
    return QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

}  // namespace faults
