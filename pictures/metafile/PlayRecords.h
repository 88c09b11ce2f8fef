#pragma once

#include "toolkit/Error.h"
#include "GdiPlayer.h"
#include "Metafile.h"
#include "RecordBytes.h"

#include <QSize>
#include <QString>

#include <uemf.h>

#include <cstddef>
#include <optional>

namespace pictures::metafile {

// What a metafile's header says about the picture and where its records start.
struct MetafileFrame {
    QSize pictureSize;
    DeviceSpace device;
    std::size_t objectCount = 0;
    std::size_t firstRecord = 0;
};

// Both kinds of metafile become pictures at the screen's 96 pixels an inch.
inline constexpr double kPicturePixelsPerInch = 96;

// A colour as both kinds of metafile store it.
inline toolkit::TColor colourOf(const U_COLORREF& colour)
{
    return toolkit::rgb(colour.Red, colour.Green, colour.Blue);
}

// The record that starts at an offset, when its size is sane and it lies inside the file.
using RecordFinder = std::optional<RecordBytes> (*)(const PaddedBytes& file, std::size_t offset);

// Plays the records of a metafile one after the other through a Decoder (whose
// play returns false at the end-of-file record) into a picture of the frame.
// The picture is all or nothing: a file that ends before its end-of-file
// record, or that needs more records or time than the budget, is refused with
// an error that names the subject ("Расширенный метафайл", "Метафайл").
template <class Decoder>
toolkit::Bitmap playRecords(const PaddedBytes& file, const MetafileFrame& frame, RecordFinder recordAt,
                            const QString& subject, const PlayBudget& budget)
{
    return playIntoPicture(frame.pictureSize, frame.device, frame.objectCount, [&](GdiPlayer& player) {
        Decoder decoder(player);
        const qint64 start = budget.clock();
        std::size_t offset = frame.firstRecord;
        for (long played = 0;; ++played) {
            if (played >= budget.records)
                throw toolkit::Error(QStringLiteral("%1 содержит более %2 записей").arg(subject).arg(budget.records));
            if (budget.clock() - start > budget.milliseconds)
                throw toolkit::Error(QStringLiteral("%1 рисуется слишком долго").arg(subject));
            const std::optional<RecordBytes> record = recordAt(file, offset);
            if (!record)
                throw toolkit::Error(QStringLiteral("%1 обрезан").arg(subject));
            if (!decoder.play(*record))
                return;
            offset += record->size();
        }
    });
}

}  // namespace pictures::metafile
