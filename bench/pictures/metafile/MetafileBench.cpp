// Playing a typical page: page.emf is an A4 page from libEMF with a heading,
// 32 lines of body text, a ruled table, shapes and a chart line over a ticked
// axis: some 320 records. The target is at most 30 ms a page.

#include "pictures/metafile/Metafile.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(METAFILE_FIXTURE_DIRECTORY "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

void RenderPageEmf(benchmark::State& state)
{
    const QByteArray page = fixture("page.emf");
    for (auto _ : state)
        benchmark::DoNotOptimize(pictures::metafile::renderEnhancedMetafile(page));
}
BENCHMARK(RenderPageEmf)->Unit(benchmark::kMillisecond);

void RenderPlaceableWmf(benchmark::State& state)
{
    const QByteArray picture = fixture("placeable.wmf");
    for (auto _ : state)
        benchmark::DoNotOptimize(pictures::metafile::renderWindowsMetafile(picture));
}
BENCHMARK(RenderPlaceableWmf)->Unit(benchmark::kMillisecond);

}  // namespace
