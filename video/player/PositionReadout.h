#pragma once

#include <QLabel>
#include <QString>

#include <optional>

namespace video::player {

// "Кадр 24 из 250 · 0:00,92": the frame on display counted from 1, the
// number of frames, and the time of the frame from the recording's start in
// minutes, seconds and hundredths. Where the number of frames is not known
// yet (the recording is still being read) an ellipsis stands for it:
// "Кадр 24 из … · 0:00,92".
QString positionText(int frame, std::optional<int> frameCount, double framesPerSecond);
// What a press waits for: "Ждёт кадр 300 из 300…" while its frame is
// decoded ("Ждёт кадр 300…" while the number of frames is not known yet),
// "Читается вся видеозапись…" where it needs the whole recording read (no
// frame given).
QString waitingText(std::optional<int> frame, std::optional<int> frameCount);

// The line under the player's row that says which frame is on display. It
// stands on the row's parent, so the row keeps its own size.
class PositionReadout : public QLabel {
    Q_OBJECT

public:
    explicit PositionReadout(QWidget* parent);

    void showPosition(int frame, std::optional<int> frameCount, double framesPerSecond);
    // Takes its place just below the row, as wide as the row.
    void placeBelow(const QRect& row);
};

}  // namespace video::player
