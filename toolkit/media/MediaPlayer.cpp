#include "MediaPlayer.h"

#include "../Error.h"

namespace toolkit {

TMediaPlayer::TMediaPlayer(QWidget* parent) : QWidget(parent) {}
TMediaPlayer::~TMediaPlayer() = default;
void TMediaPlayer::setDisplay(QWidget*) {}
void TMediaPlayer::setDisplayRect(const QRect&) {}
void TMediaPlayer::Open() { throw Error(QStringLiteral("Video playback is not available yet")); }
void TMediaPlayer::setFrames(int) {}

}  // namespace toolkit
