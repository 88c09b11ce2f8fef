#pragma once

#include <QAbstractButton>

namespace video::player {

// The player's buttons, in the order they stand in its row.
enum class MediaButton { Play, Pause, Stop, Next, Prev, Step, Back, Record, Eject };
inline constexpr int kMediaButtonCount = 9;

// One button of the player's row: a raised face with its glyph drawn in
// colour, grey and embossed while disabled, a dotted frame while it has the
// keyboard focus, and a tooltip that names it. Tab reaches it, Space or Enter
// presses it; Left and Right are left to the row, which moves the focus along
// itself.
//
// Play and pause are checkable so that the player can hold them down while it
// plays or is paused; pressing one does not toggle it, the player's mode
// decides.
class PlayerButton : public QAbstractButton {
    Q_OBJECT

public:
    PlayerButton(MediaButton kind, QWidget* parent);

    MediaButton kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;

private:
    MediaButton kind_;
};

}  // namespace video::player
