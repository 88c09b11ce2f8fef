#pragma once

#include <QString>

// The identifying texts of the main window: its caption and the texts of
// the title panel.
namespace assets {

inline const QString institution = QStringLiteral("Кафедра электронных приборов и устройств");
inline const QString course = QStringLiteral("Электронные устройства регистрации и отображения информации");
inline const QString programTitle =
    QStringLiteral("Исследование видеосигнала и методов цифровой обработки изображений");
inline const QString authorLine = QStringLiteral("Учебное пособие");
inline const QString city = QStringLiteral("Россия");
inline const QString year = QStringLiteral("2026");

// The caption of the main window: the program's title followed by the author line.
inline QString windowCaption() { return programTitle + QStringLiteral(" — ") + authorLine; }

}  // namespace assets
