/*
 * Supplies the metafile tests with input bytes, either read from stored fixtures or built with
 * libuemf, and renders bytes with the player that the name's ending selects. A built file selects
 * a red brush, pads with filler records up to the wanted total and draws its rectangles last. The
 * bytes pass through a temporary file, since libuemf writes to a path and contentOf then reads it
 * back.
 */
#include "MetafileFixtures.h"

#include "pictures/metafile/Metafile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <uwmf.h>  // with uemf.h

#include <cstdlib>

QByteArray metafileFixture(const QString& name)
{
    QFile file(QStringLiteral(METAFILE_FIXTURE_DIRECTORY "/") + name);
    // A failed open marks the test as failed but does not stop it: readAll then gives an empty
    // array, which goes on to the caller.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

toolkit::Bitmap renderMetafile(const QString& name, const QByteArray& bytes)
{
    return name.endsWith(QStringLiteral(".emf")) ? pictures::metafile::renderEnhancedMetafile(bytes)
                                                 : pictures::metafile::renderWindowsMetafile(bytes);
}

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 75;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// At 96 dpi, so that device pixels are the picture's pixels. Records before the
// end: the header, a red brush created and selected, the empty ones and the rectangles.
QByteArray enhancedMetafileOfRecords(const QString& path, long records, long rectangles)
{
    constexpr long kFixedRecords = 4;  // header, brush, its selection, end
    EMFTRACK* track = nullptr;
    EMFHANDLES* handles = nullptr;
    emf_start(path.toLocal8Bit().constData(), 1 << 20, 1 << 20, &track);
    emf_htable_create(8, 8, &handles);
    const U_RECTL page = rectl_set(pointl_set(0, 0), pointl_set(kWidth - 1, kHeight - 1));
    // The frame is in hundredths of a millimetre and integer division truncates it: 100 pixels
    // give 2645 and 75 give 1984. The page above is inclusive, so it ends at pixel 99, 74.
    const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(kWidth * 2540 / 96, kHeight * 2540 / 96));
    const auto append = [&](char* record) {
        emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), track, U_REC_FREE);
    };
    append(U_EMRHEADER_set(page, frame, nullptr, 0, nullptr, sizel_set(kWidth, kHeight),
                           sizel_set(kWidth * 254 / 960, kHeight * 254 / 960), 0));
    std::uint32_t brush = 0;
    append(createbrushindirect_set(&brush, handles, logbrush_set(U_BS_SOLID, U_RGB(255, 0, 0), 0)));
    append(selectobject_set(brush, handles));
    // Filler makes up the total: 20 records with 1 rectangle take 15 comments, and 3 + 15 + 1 + 1
    // is 20. A total below the fixed records plus the rectangles gets no filler, and the file then
    // holds more records than asked for.
    for (long i = kFixedRecords + rectangles; i < records; ++i)
        append(U_EMRCOMMENT_set(0, nullptr));
    for (long i = 0; i < rectangles; ++i)
        append(U_EMRRECTANGLE_set(page));
    append(U_EMREOF_set(0, nullptr, track));
    // Finishing writes the buffered records out, so it has to come before contentOf reads the
    // path.
    emf_finish(track, handles);
    emf_free(&track);
    emf_htable_free(&handles);
    return contentOf(path);
}

// A placeable header of 100 x 75 units at 96 an inch.
QByteArray windowsMetafileOfRecords(const QString& path, long records, long rectangles)
{
    constexpr long kFixedRecords = 3;  // brush, its selection, end
    WMFTRACK* track = nullptr;
    WMFHANDLES* handles = nullptr;
    wmf_start(path.toLocal8Bit().constData(), 1 << 20, 1 << 20, &track);
    wmf_htable_create(8, 8, &handles);
    U_PAIRF* inches = U_PAIRF_set(kWidth / 96.0f, kHeight / 96.0f);
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(inches, 96)), track, U_REC_FREE);
    std::free(inches);
    const auto append = [&](char* record) { wmf_append(reinterpret_cast<U_METARECORD*>(record), track, U_REC_FREE); };
    std::uint32_t brush = 0;
    append(wcreatebrushindirect_set(&brush, handles, U_WLOGBRUSH_set(U_BS_SOLID, U_RGB(255, 0, 0), 0)));
    append(wselectobject_set(brush, handles));
    // One fixed record fewer than in the enhanced file, so 20 records with 1 rectangle take 16 of
    // these.
    for (long i = kFixedRecords + rectangles; i < records; ++i)
        append(U_WMRSETBKMODE_set(U_TRANSPARENT));
    const U_RECT16 page = U_RECT16_set(point16_set(0, 0), point16_set(kWidth, kHeight));
    for (long i = 0; i < rectangles; ++i)
        append(U_WMRRECTANGLE_set(page));
    append(U_WMREOF_set());
    wmf_finish(track);
    wmf_free(&track);
    wmf_htable_free(&handles);
    return contentOf(path);
}

}  // namespace

QByteArray metafileOfRecords(MetafileKind kind, long records, long rectangles)
{
    // Has to outlive the reading: its destructor removes the folder and the made file, which
    // happens only after the returned bytes are complete.
    const QTemporaryDir folder;
    return kind == MetafileKind::Enhanced
               ? enhancedMetafileOfRecords(folder.filePath(QStringLiteral("made.emf")), records, rectangles)
               : windowsMetafileOfRecords(folder.filePath(QStringLiteral("made.wmf")), records, rectangles);
}
