#include "PositionReadout.h"

#include <cmath>

namespace video::player {

namespace {

// Room between the row and the line, in pixels.
constexpr int kGapBelowRow = 3;

QString timeText(int frame, double framesPerSecond)
{
    // A time that falls on a hundredth exactly must not drop to the one
    // before through the rounding of a rate such as 30000/1001.
    const auto hundredths = static_cast<long long>(std::floor(frame * 100.0 / framesPerSecond + 1e-6));
    const long long seconds = hundredths / 100;
    const long long minutes = seconds / 60;
    // Hours once there are any, as players show a long recording's time.
    const QString clock = minutes < 60 ? QString::number(minutes)
                                       : QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
    return QStringLiteral("%1:%2,%3")
        .arg(clock)
        .arg(seconds % 60, 2, 10, QChar('0'))
        .arg(hundredths % 100, 2, 10, QChar('0'));
}

}  // namespace

QString positionText(int frame, std::optional<int> frameCount, double framesPerSecond)
{
    const QString count = frameCount ? QString::number(*frameCount) : QStringLiteral("…");
    return QStringLiteral("Кадр %1 из %2 · %3").arg(frame + 1).arg(count, timeText(frame, framesPerSecond));
}

QString waitingText(std::optional<int> frame, std::optional<int> frameCount)
{
    if (!frame)
        return QStringLiteral("Читается вся видеозапись…");
    if (!frameCount)
        return QStringLiteral("Ждёт кадр %1…").arg(*frame + 1);
    return QStringLiteral("Ждёт кадр %1 из %2…").arg(*frame + 1).arg(*frameCount);
}

PositionReadout::PositionReadout(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void PositionReadout::showPosition(int frame, std::optional<int> frameCount, double framesPerSecond)
{
    setText(positionText(frame, frameCount, framesPerSecond));
}

void PositionReadout::placeBelow(const QRect& row)
{
    setGeometry(row.left(), row.bottom() + 1 + kGapBelowRow, row.width(), fontMetrics().height());
}

}  // namespace video::player
