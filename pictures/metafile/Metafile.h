#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <functional>

namespace pictures::metafile {

inline constexpr long kMaxRecords = 1000000;
inline constexpr qint64 kMaxPlayMilliseconds = 2000;

// Milliseconds on a clock that never goes back.
inline qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What playing one metafile may cost at most, so that a hostile file costs
// bounded time; a file over it is refused, never shown in part. The drawing
// time is read from the clock given (the tests give one of their own).
struct PlayBudget {
    long records = kMaxRecords;
    qint64 milliseconds = kMaxPlayMilliseconds;
    std::function<qint64()> clock = steadyMilliseconds;
};

// Plays an enhanced metafile (EMF) or a Windows metafile (WMF) into a bitmap of
// the picture's size (its frame or bounds at 96 dpi). Throws toolkit::Error
// when the bytes are not a whole metafile that can be played, and for one over
// the budget: "The enhanced metafile has more than 1000000 records", "The
// metafile takes too long to draw".
toolkit::Bitmap renderEnhancedMetafile(const QByteArray& bytes);
toolkit::Bitmap renderWindowsMetafile(const QByteArray& bytes);

// Refuse, from the first bytes of a metafile, a header that rendering refuses
// (a picture beyond the size limits, say), before the rest is read. Say
// nothing when the header does not lie wholly among those bytes, or the
// picture's size comes from records after it: rendering the whole file tells.
void checkEnhancedMetafileHeader(const QByteArray& head);
void checkWindowsMetafileHeader(const QByteArray& head);

// The same within another budget, for the tests of the budget itself.
toolkit::Bitmap renderEnhancedMetafile(const QByteArray& bytes, const PlayBudget& budget);
toolkit::Bitmap renderWindowsMetafile(const QByteArray& bytes, const PlayBudget& budget);

}  // namespace pictures::metafile
