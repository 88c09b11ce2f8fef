#pragma once

#include <QString>

// The pictures of the windows, as resources compiled into the program.
namespace assets {

inline const QString titlePicture = QStringLiteral(":/assets/title.bmp");
inline const QString theoryPage = QStringLiteral(":/assets/theory.bmp");
inline const QString taskPage = QStringLiteral(":/assets/task.bmp");
inline const QString handshakePicture = QStringLiteral(":/assets/handshake.bmp");
inline const QString shrugPicture = QStringLiteral(":/assets/shrug.bmp");

}  // namespace assets
