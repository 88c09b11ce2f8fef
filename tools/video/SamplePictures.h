#pragma once

#include <QImage>

#include <random>

namespace video_tools {

// Still pictures that each want one of the workbench's operations.

// Underexposed: levels pressed towards black by a steep power curve, so the
// brightness characteristic correction has something to lift.
QImage darkened(const QImage& picture);
// Washed out: all levels squeezed into a narrow band around the middle grey,
// for the contrast enhancement.
QImage lowContrast(const QImage& picture);
// Impulse noise: a share of the pixels turned fully black or fully white, for
// the median filter.
QImage withImpulseNoise(const QImage& picture, double share, std::mt19937& random);

}  // namespace video_tools
