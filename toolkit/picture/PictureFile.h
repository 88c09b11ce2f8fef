#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit::picture {

// The whole content of a picture file. Throws toolkit::Error
// `Cannot open file "<name>". <reason>` with the system's reason when the file
// cannot be read: missing, no permission, a folder or another kind of
// non-regular file, or larger than any picture the workbench opens.
QByteArray readPictureFile(const QString& path);

}  // namespace toolkit::picture
