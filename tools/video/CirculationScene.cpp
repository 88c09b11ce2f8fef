#include "CirculationScene.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace video_tools {

namespace {

const QColor kTissue(238, 222, 206);
const QColor kVesselWall(214, 160, 150);
const QColor kPlasma(236, 196, 184);
const QColor kCell(168, 28, 34);
const QColor kCellRim(120, 16, 24);

constexpr unsigned kSceneSeed = 1979;
constexpr qreal kPulsePerSecond = 1.2;
constexpr qreal kPulseDepth = 0.35;

int clampToByte(int value) { return std::clamp(value, 0, 255); }

}  // namespace

CirculationScene::CirculationScene(QSize size, int framesPerSecond) : size_(size), framesPerSecond_(framesPerSecond)
{
    layOutVessels();
    seedCells();
    tissue_ = paintTissue();
}

void CirculationScene::layOutVessels()
{
    // Capillaries wind across the field; a few thinner ones join them.
    struct Layout {
        QPointF from, bend1, bend2, to;
        qreal width, speed;
    };
    const qreal w = size_.width();
    const qreal h = size_.height();
    const Layout layouts[] = {
        {{-20, h * 0.18}, {w * 0.30, h * 0.02}, {w * 0.60, h * 0.38}, {w + 20, h * 0.22}, 20, 90},
        {{-20, h * 0.55}, {w * 0.25, h * 0.40}, {w * 0.55, h * 0.75}, {w + 20, h * 0.58}, 24, 55},
        {{w * 0.15, h + 20}, {w * 0.22, h * 0.70}, {w * 0.05, h * 0.45}, {w * 0.32, -20}, 16, 140},
        {{-20, h * 0.88}, {w * 0.40, h * 0.98}, {w * 0.70, h * 0.72}, {w + 20, h * 0.92}, 18, 35},
        {{w * 0.78, -20}, {w * 0.70, h * 0.30}, {w * 0.95, h * 0.60}, {w * 0.82, h + 20}, 14, 180},
        {{w * 0.41, h * 0.12}, {w * 0.48, h * 0.34}, {w * 0.38, h * 0.48}, {w * 0.45, h * 0.64}, 10, 25},
        {{w * 0.62, h * 0.58}, {w * 0.66, h * 0.70}, {w * 0.58, h * 0.80}, {w * 0.64, h * 0.93}, 10, 45},
    };
    const qreal phaseStep = 2 * std::numbers::pi / std::size(layouts);
    qreal phase = 0;
    for (const Layout& layout : layouts) {
        QPainterPath path(layout.from);
        path.cubicTo(layout.bend1, layout.bend2, layout.to);
        Course course = sampled(path);
        const qreal length = course.lengths.back();
        vessels_.push_back({path, std::move(course), length, layout.width, layout.speed, phase});
        phase += phaseStep;
    }
}

CirculationScene::Course CirculationScene::sampled(const QPainterPath& path)
{
    constexpr int kSamples = 4096;
    Course course;
    qreal length = 0;
    for (int i = 0; i <= kSamples; ++i) {
        const QPointF point = path.pointAtPercent(static_cast<qreal>(i) / kSamples);
        if (!course.points.empty())
            length += QLineF(course.points.back(), point).length();
        course.points.push_back(point);
        course.lengths.push_back(length);
    }
    return course;
}

void CirculationScene::seedCells()
{
    std::mt19937 random(kSceneSeed);
    std::uniform_real_distribution<qreal> unit(0, 1);
    for (int v = 0; v < static_cast<int>(vessels_.size()); ++v) {
        const Vessel& vessel = vessels_[v];
        // Cells crowd wider vessels; the gaps between them vary.
        qreal at = 0;
        while (at < vessel.length) {
            cells_.push_back({v, at, unit(random) * 2 - 1, 0.85 + 0.3 * unit(random), (unit(random) - 0.5) * 50});
            at += vessel.lumenWidth * (0.45 + 1.6 * unit(random) * unit(random));
        }
    }
}

QImage CirculationScene::paintTissue() const
{
    QImage image(size_, QImage::Format_RGB32);
    image.fill(kTissue);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Faint cloudy texture of the tissue.
    std::mt19937 random(kSceneSeed + 1);
    std::uniform_real_distribution<qreal> unit(0, 1);
    for (int blob = 0; blob < 60; ++blob) {
        const QPointF centre(unit(random) * size_.width(), unit(random) * size_.height());
        const qreal radius = 30 + unit(random) * 90;
        QRadialGradient gradient(centre, radius);
        const int shade = unit(random) < 0.5 ? 0 : 255;
        gradient.setColorAt(0, QColor(shade, shade * 3 / 4, shade * 3 / 4, 14));
        gradient.setColorAt(1, QColor(shade, shade, shade, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
    for (const Vessel& vessel : vessels_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kVesselWall, vessel.lumenWidth + 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(vessel.path);
    }
    for (const Vessel& vessel : vessels_) {
        painter.setPen(QPen(kPlasma, vessel.lumenWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(vessel.path);
    }
    return image;
}

qreal CirculationScene::travelled(const Vessel& vessel, qreal seconds) const
{
    // The integral of speed * (1 + depth * sin(2 pi f t + phase)).
    const qreal omega = 2 * std::numbers::pi * kPulsePerSecond;
    const qreal swing =
        kPulseDepth / omega * (std::cos(vessel.pulsePhase) - std::cos(omega * seconds + vessel.pulsePhase));
    return vessel.speed * (seconds + swing);
}

void CirculationScene::paintCells(QImage& image, qreal seconds) const
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kCellRim, 1.2));
    painter.setBrush(kCell);
    for (const Cell& cell : cells_) {
        const Vessel& vessel = vessels_[cell.vessel];
        const qreal along = std::fmod(cell.offset + travelled(vessel, seconds), vessel.length);
        const auto& points = vessel.course.points;
        const auto& lengths = vessel.course.lengths;
        const auto after = std::upper_bound(lengths.begin(), lengths.end(), along);
        const std::size_t at =
            std::min<std::size_t>(std::max<std::ptrdiff_t>(after - lengths.begin() - 1, 0), points.size() - 2);
        const QPointF centre = points[at];
        const QPointF ahead = points[at + 1] - centre;
        const qreal heading = std::atan2(ahead.y(), ahead.x()) * 180 / std::numbers::pi;
        const qreal radius = vessel.lumenWidth * 0.28 * cell.size;
        painter.save();
        painter.translate(centre);
        painter.rotate(heading + cell.tumble);
        painter.translate(0, cell.lateral * (vessel.lumenWidth / 2 - radius));
        painter.drawEllipse(QPointF(0, 0), radius * 1.25, radius * 0.85);
        painter.restore();
    }
}

QImage CirculationScene::frame(int number, bool withNoise) const
{
    QImage image = tissue_.copy();
    paintCells(image, static_cast<qreal>(number) / framesPerSecond_);
    image = blurred(image);
    if (withNoise) {
        std::mt19937 random(kSceneSeed + 2 + static_cast<unsigned>(number));
        addNoise(image, 6, random);
    }
    return image;
}

QImage blurred(const QImage& image)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage result(source.size(), QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = std::max(0, y - 1); dy <= std::min(height - 1, y + 1); ++dy) {
                const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(dy));
                for (int dx = std::max(0, x - 1); dx <= std::min(width - 1, x + 1); ++dx) {
                    r += qRed(row[dx]);
                    g += qGreen(row[dx]);
                    b += qBlue(row[dx]);
                    ++n;
                }
            }
            out[x] = qRgb(r / n, g / n, b / n);
        }
    }
    return result;
}

void addNoise(QImage& image, int amplitude, std::mt19937& random)
{
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int shift = noise(random);
            row[x] = qRgb(clampToByte(qRed(row[x]) + shift), clampToByte(qGreen(row[x]) + shift),
                          clampToByte(qBlue(row[x]) + shift));
        }
    }
}

}  // namespace video_tools
