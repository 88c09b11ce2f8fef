/*
 * Derives flawed stills from a good one, either by sending each colour channel through a 256-entry
 * table built from a curve, or by overwriting random pixels.
 */
#include "SamplePictures.h"

#include <array>
#include <cmath>
#include <functional>

namespace video_tools {

namespace {

using LevelTable = std::array<int, 256>;

// The curve works on 0 .. 1 and has to stay in that range for the entries to be valid levels.
LevelTable tableOf(const std::function<double(double)>& curve)
{
    LevelTable table{};
    for (int level = 0; level < 256; ++level)
        table[level] = static_cast<int>(std::lround(255 * curve(level / 255.0)));
    return table;
}

QImage mapped(const QImage& picture, const LevelTable& table)
{
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            row[x] = qRgb(table[qRed(row[x])], table[qGreen(row[x])], table[qBlue(row[x])]);
    }
    return result;
}

}  // namespace

QImage darkened(const QImage& picture)
{
    // White drops to 107 and level 128 to 18.
    return mapped(picture, tableOf([](double v) { return 0.42 * std::pow(v, 2.6); }));
}

QImage lowContrast(const QImage& picture)
{
    // Black rises to 92 and white falls to 138.
    return mapped(picture, tableOf([](double v) { return 0.45 + 0.18 * (v - 0.5); }));
}

QImage withImpulseNoise(const QImage& picture, double share, std::mt19937& random)
{
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // One draw decides both whether and how: with a share of 0.06, below 0.03 gives black,
            // from there to 0.06 white.
            const double draw = unit(random);
            if (draw < share)
                row[x] = draw < share / 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return result;
}

}  // namespace video_tools
