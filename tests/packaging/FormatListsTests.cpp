// The picture formats are one table, the readers' (the open dialog's filters
// come from it); the texts and lists around the program name the same
// formats by hand. Each is read here and set against the table.
#include "pictures/Picture.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using Names = std::set<std::string>;

QString sourceText(const char* path)
{
    QFile file(QStringLiteral(SOURCE_DIR "/") + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path;
    return QString::fromUtf8(file.readAll());
}

// The extension of every format and the name the open dialog gives its
// reader: "Файл изображения JPEG (*.jpg)".
std::map<std::string, QString> tableFormats()
{
    std::map<std::string, QString> formats;
    static const QRegularExpression filter(QStringLiteral(R"(^(.+) \(\*\.(\w+)\)$)"));
    for (const QString& entry : pictures::pictureFileFilters().mid(1)) {
        const QRegularExpressionMatch match = filter.match(entry);
        if (match.hasMatch())
            formats[match.captured(2).toStdString()] = match.captured(1);
        else
            ADD_FAILURE() << "a filter not of one format: " << entry.toStdString();
    }
    return formats;
}

Names tableExtensions()
{
    Names extensions;
    for (const auto& [extension, name] : tableFormats())
        extensions.insert(extension);
    return extensions;
}

// "bmp, jpg, jpeg" or "bmp jpg jpeg": the words of a list.
Names wordsOf(const QString& list)
{
    Names words;
    static const QRegularExpression word(QStringLiteral(R"(\w+)"));
    for (const QRegularExpressionMatch& match : word.globalMatch(list))
        words.insert(match.captured().toStdString());
    return words;
}

// The first capture of the pattern in the text, empty where it is not found.
QString captured(const QString& text, const QString& pattern, int group = 1)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    EXPECT_TRUE(match.hasMatch()) << "not found: " << pattern.toStdString();
    return match.captured(group);
}

}  // namespace

TEST(FormatLists, TheTableHasTheProgramsSevenExtensions)
{
    EXPECT_EQ(tableExtensions(), (Names{"bmp", "jpg", "jpeg", "ico", "emf", "wmf", "png"}));
}

TEST(FormatLists, TheReadmeNamesEveryFormatOfTheTable)
{
    const QString readme = sourceText("README.md");
    EXPECT_EQ(wordsOf(captured(readme, QStringLiteral(R"(a picture by its\s+extension\s+\(([^)]*)\))"))),
              tableExtensions());
}

TEST(FormatLists, TheManualPageNamesEveryFormatOfTheTable)
{
    const QString page = sourceText("packaging/image-workbench.1.in");
    const QString pattern = QStringLiteral(R"(extension\s+is\s+((?:\w+,\s*)*\w+)\s+or\s+(\w+),)");
    Names named = wordsOf(captured(page, pattern));
    named.merge(wordsOf(captured(page, pattern, 2)));
    EXPECT_EQ(named, tableExtensions());
}

// The desktop offers the program for the picture types of the table's
// extensions, as the system's own type database names them, and no other.
TEST(FormatLists, TheDesktopEntryOffersTheTypeOfEveryFormat)
{
    Names expected;
    const QMimeDatabase types;
    for (const std::string& extension : tableExtensions()) {
        const QMimeType type = types.mimeTypeForFile(QStringLiteral("a.") + QString::fromStdString(extension),
                                                     QMimeDatabase::MatchExtension);
        EXPECT_TRUE(type.name().startsWith(QLatin1String("image/")))
            << extension << " is " << type.name().toStdString();
        expected.insert(type.name().toStdString());
    }
    Names offered;
    const QString list =
        captured(sourceText("packaging/image-workbench.desktop"), QStringLiteral(R"(\nMimeType=([^\n]*))"));
    for (const QString& type : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (type.startsWith(QLatin1String("image/")))
            offered.insert(type.toStdString());
    EXPECT_EQ(offered, expected);
}

// Each reader has one fuzz target, named after one of its extensions (jpg
// for JPEG, which jpeg also names), in the build, in the script that runs
// them and with a corpus of its own.
TEST(FormatLists, EveryReaderIsFuzzedOnce)
{
    std::map<QString, Names> extensionsOfReader;
    for (const auto& [extension, reader] : tableFormats())
        extensionsOfReader[reader].insert(extension);

    const auto expectOnePerReader = [&](const Names& fuzzed, const char* where) {
        for (const std::string& extension : fuzzed)
            EXPECT_TRUE(tableExtensions().contains(extension)) << where << " fuzzes ." << extension << ", no format";
        for (const auto& [reader, extensions] : extensionsOfReader) {
            int targets = 0;
            for (const std::string& extension : extensions)
                targets += fuzzed.contains(extension) ? 1 : 0;
            EXPECT_EQ(targets, 1) << where << ": " << reader.toStdString();
        }
    };

    expectOnePerReader(
        wordsOf(captured(sourceText("fuzz/CMakeLists.txt"), QStringLiteral(R"(foreach\(reader ([\w ]+)\))"))),
        "fuzz/CMakeLists.txt");
    Names scripted;
    static const QRegularExpression target(QStringLiteral(R"(\bpicture_(\w+):)"));
    for (const QRegularExpressionMatch& match :
         target.globalMatch(captured(sourceText("fuzz/run-fuzzers.sh"), QStringLiteral(R"(\ntargets="([^"]*)\")"))))
        scripted.insert(match.captured(1).toStdString());
    expectOnePerReader(scripted, "fuzz/run-fuzzers.sh");

    Names corpora;
    for (const std::string& extension : tableExtensions())
        if (QFile::exists(QStringLiteral(SOURCE_DIR "/fuzz/corpus/picture_") + QString::fromStdString(extension)))
            corpora.insert(extension);
    expectOnePerReader(corpora, "fuzz/corpus");
}
