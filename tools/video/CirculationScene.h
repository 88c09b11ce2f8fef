#pragma once

#include <QImage>
#include <QPainterPath>
#include <QSize>

#include <random>
#include <vector>

namespace video_tools {

// A microscope view of blood circulation: capillaries on a pale tissue
// background with red cells flowing through them, each vessel at its own
// speed with a pulse, slightly blurred, with sensor noise. Every frame is a
// function of its number alone, so a sample is the same on every machine.
class CirculationScene {
public:
    explicit CirculationScene(QSize size, int framesPerSecond = 25);

    // Frame N of the recording; with noise off, the clean view (stills).
    QImage frame(int number, bool withNoise = true) const;

private:
    // A vessel's centre line sampled densely with the length run up to each
    // point, so a cell's place and heading are a table look-up.
    struct Course {
        std::vector<QPointF> points;
        std::vector<qreal> lengths;
    };
    struct Vessel {
        QPainterPath path;
        Course course;
        qreal length;
        qreal lumenWidth;
        qreal speed;       // pixels per second
        qreal pulsePhase;  // radians
    };
    struct Cell {
        int vessel;
        qreal offset;   // distance along the vessel at time 0
        qreal lateral;  // across the lumen, -1 .. 1
        qreal size;     // relative to the usual cell
        qreal tumble;   // turn of the cell's long axis, degrees
    };

    void layOutVessels();
    void seedCells();
    QImage paintTissue() const;
    static Course sampled(const QPainterPath& path);
    qreal travelled(const Vessel& vessel, qreal seconds) const;
    void paintCells(QImage& image, qreal seconds) const;

    QSize size_;
    int framesPerSecond_;
    std::vector<Vessel> vessels_;
    std::vector<Cell> cells_;
    QImage tissue_;
};

// Softens an image by a 3 x 3 box average (what an out-of-focus lens and the
// camera's optics add).
QImage blurred(const QImage& image);
// Adds uniform noise of the given amplitude to every channel.
void addNoise(QImage& image, int amplitude, std::mt19937& random);

}  // namespace video_tools
