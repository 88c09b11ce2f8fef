// A metafile needing more records or drawing time than the player allows is
// refused with an error, never shown as the part drawn before the limit.

#include "MetafileFixtures.h"

#include "toolkit/Error.h"
#include "pictures/metafile/Metafile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using pictures::metafile::PlayBudget;

namespace {

struct Format {
    MetafileKind kind;
    const char* name;
    const char* subject;
};

const Format kFormats[] = {{MetafileKind::Enhanced, "a.emf", "Расширенный метафайл"},
                           {MetafileKind::Windows, "a.wmf", "Метафайл"}};

toolkit::Bitmap render(const Format& format, const QByteArray& bytes, const PlayBudget& budget)
{
    return format.kind == MetafileKind::Enhanced ? pictures::metafile::renderEnhancedMetafile(bytes, budget)
                                                 : pictures::metafile::renderWindowsMetafile(bytes, budget);
}

// The error text rendering throws, or "" when the picture is drawn: its red rectangle then covers it.
QString refusal(const Format& format, const QByteArray& bytes, const PlayBudget& budget = {})
{
    try {
        const toolkit::Bitmap picture = render(format, bytes, budget);
        EXPECT_EQ(picture.pixel(50, 40), toolkit::rgb(255, 0, 0)) << format.name << ": not drawn whole";
        return QString();
    } catch (const toolkit::Error& error) {
        return error.text();
    }
}

TEST(MetafileBudget, AFileOfMoreThanAMillionRecordsIsRefused)
{
    for (const Format& format : kFormats)
        EXPECT_EQ(refusal(format, metafileOfRecords(format.kind, 1200000)).toStdString(),
                  std::string(format.subject) + " содержит более 1000000 записей");
}

TEST(MetafileBudget, TheLastRecordWithinTheBudgetStillPlays)
{
    const PlayBudget budget{.records = 20, .milliseconds = pictures::metafile::kMaxPlayMilliseconds};
    for (const Format& format : kFormats) {
        EXPECT_EQ(refusal(format, metafileOfRecords(format.kind, 20), budget).toStdString(), "") << format.name;
        EXPECT_EQ(refusal(format, metafileOfRecords(format.kind, 21), budget).toStdString(),
                  std::string(format.subject) + " содержит более 20 записей");
    }
}

// A clock that reads 0 when playing starts and the time given at every later
// reading, as if each record took that long.
std::function<qint64()> clockAfter(qint64 milliseconds)
{
    return [started = false, milliseconds]() mutable {
        const qint64 now = started ? milliseconds : 0;
        started = true;
        return now;
    };
}

TEST(MetafileBudget, DrawingMayTakeTwoSecondsAndNoMore)
{
    for (const Format& format : kFormats) {
        const QByteArray file = metafileOfRecords(format.kind, 20);
        EXPECT_EQ(refusal(format, file, {.clock = clockAfter(1999)}).toStdString(), "") << format.name;
        EXPECT_EQ(refusal(format, file, {.clock = clockAfter(2001)}).toStdString(),
                  std::string(format.subject) + " рисуется слишком долго");
    }
}

// The same file plays within the usual two seconds and is refused with none.
TEST(MetafileBudget, AFileThatTakesTooLongToDrawIsRefused)
{
    const PlayBudget noTime{.records = pictures::metafile::kMaxRecords, .milliseconds = 0};
    for (const Format& format : kFormats) {
        const QByteArray manyRectangles = metafileOfRecords(format.kind, 30000, 29990);
        EXPECT_EQ(refusal(format, manyRectangles).toStdString(), "") << format.name;
        EXPECT_EQ(refusal(format, manyRectangles, noTime).toStdString(),
                  std::string(format.subject) + " рисуется слишком долго");
    }
}

}  // namespace
