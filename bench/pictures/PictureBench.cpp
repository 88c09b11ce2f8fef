// Opening and saving a picture of the workbench's full size, 720 x 551.

#include "pictures/BitmapFile.h"
#include "pictures/Picture.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

using toolkit::Bitmap;

constexpr int kWidth = 720;
constexpr int kHeight = 551;

// Gradients, waves and grain, so that JPEG has the work of a photograph.
Bitmap photographLikePicture()
{
    Bitmap picture(kWidth, kHeight);
    std::mt19937 random(551);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double wave = 60 * std::sin(x / 17.0) * std::cos(y / 23.0);
            const int blue = std::clamp(128 + static_cast<int>(wave) + grain(random), 0, 255);
            picture.setPixel(x, y, toolkit::rgb(x * 255 / (kWidth - 1), y * 255 / (kHeight - 1), blue));
        }
    }
    return picture;
}

// The picture as files, written once for all runs.
struct PictureFiles {
    PictureFiles()
    {
        pictures::savePicture(picture, bitmapPath);
        picture.image().save(jpegPath, "JPG", 90);
    }

    QTemporaryDir folder;
    Bitmap picture = photographLikePicture();
    QString bitmapPath = folder.filePath(QStringLiteral("picture.bmp"));
    QString jpegPath = folder.filePath(QStringLiteral("picture.jpg"));
};

const PictureFiles& files()
{
    static const PictureFiles created;
    return created;
}

void OpenJpeg(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pictures::loadPicture(files().jpegPath));
}
BENCHMARK(OpenJpeg)->Unit(benchmark::kMillisecond);

void OpenBitmap(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pictures::loadPicture(files().bitmapPath));
}
BENCHMARK(OpenBitmap)->Unit(benchmark::kMillisecond);

void SaveBitmap(benchmark::State& state)
{
    const QString path = files().folder.filePath(QStringLiteral("saved.bmp"));
    for (auto _ : state)
        pictures::savePicture(files().picture, path);
}
BENCHMARK(SaveBitmap)->Unit(benchmark::kMillisecond);

// The save without the file system: how much of it is ours.
void EncodeBitmap(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pictures::encodeWindowsBitmap(files().picture));
}
BENCHMARK(EncodeBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
