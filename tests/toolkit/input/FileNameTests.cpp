// File names kept by their bytes: every byte that is not part of valid UTF-8
// travels as a lone surrogate and comes back as itself; the messages show it
// as U+FFFD.

#include "toolkit/input/FileName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
    const char* name;
    QByteArray bytes;
    // The name's UTF-16 code units, written out.
    std::vector<char16_t> units;
};

void PrintTo(const NameCase& tested, std::ostream* out) { *out << tested.name; }

QString fromUnits(const std::vector<char16_t>& units)
{
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

class FileName : public testing::TestWithParam<NameCase> {};

}  // namespace

TEST_P(FileName, KeepsEveryByteAndGivesItBack)
{
    const NameCase& tested = GetParam();
    const QString name = toolkit::input::fileNameFromBytes(tested.bytes);
    EXPECT_EQ(name, fromUnits(tested.units));
    EXPECT_EQ(toolkit::input::bytesOfFileName(name), tested.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileName,
    testing::Values(NameCase{"ascii", "a.png", {u'a', u'.', u'p', u'n', u'g'}},
                    NameCase{"cyrillic_in_utf8",
                             "\xD0\xBA\xD0\xB0\xD0\xB4\xD1\x80.bmp",
                             {u'к', u'а', u'д', u'р', u'.', u'b', u'm', u'p'}},
                    NameCase{"two_bytes_of_no_text", "\xFF\xFE.png", {0xDCFF, 0xDCFE, u'.', u'p', u'n', u'g'}},
                    // "Пример" in CP1251.
                    NameCase{"cp1251",
                             "\xCF\xF0\xE8\xEC\xE5\xF0.bmp",
                             {0xDCCF, 0xDCF0, 0xDCE8, 0xDCEC, 0xDCE5, 0xDCF0, u'.', u'b', u'm', u'p'}},
                    NameCase{"utf8_beside_cp1251", "\xD0\xBA\xCF/", {u'к', 0xDCCF, u'/'}},
                    NameCase{"overlong_slash", "\xC0\xAF", {0xDCC0, 0xDCAF}},
                    NameCase{"overlong_in_three_bytes", "\xE0\x80\xAF", {0xDCE0, 0xDC80, 0xDCAF}},
                    NameCase{"encoded_surrogate", "\xED\xA0\x80", {0xDCED, 0xDCA0, 0xDC80}},
                    NameCase{"beyond_the_last_code_point", "\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},
                    NameCase{"cut_short_at_the_end", "a\xD0", {u'a', 0xDCD0}},
                    NameCase{"cut_short_before_ascii", "\xE2\x82z", {0xDCE2, 0xDC82, u'z'}},
                    NameCase{"lone_continuation", "\x80z", {0xDC80, u'z'}},
                    // A pair whose second half lies in the range of kept bytes stays a pair.
                    NameCase{"a_character_beyond_the_first_plane",
                             "\xF0\x9F\x92\x80.png",
                             {0xD83D, 0xDC80, u'.', u'p', u'n', u'g'}},
                    NameCase{"the_last_code_points", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF", {0xFFFD, 0xDBFF, 0xDFFF}}),
    [](const testing::TestParamInfo<NameCase>& tested) { return std::string(tested.param.name); });

TEST(FileNameShown, ShowsEachKeptByteAsTheReplacementCharacter)
{
    const QString name = toolkit::input::fileNameFromBytes("/tmp/\xFF\xFE.png");
    const QString message = QStringLiteral("Не удаётся открыть файл \"%1\". Нет такого файла").arg(name);
    EXPECT_EQ(toolkit::input::displayedText(message),
              QStringLiteral("Не удаётся открыть файл \"/tmp/\uFFFD\uFFFD.png\". Нет такого файла"));
    // A pair is a character, shown as itself.
    const QString pair = toolkit::input::fileNameFromBytes("\xF0\x9F\x92\x80");
    EXPECT_EQ(toolkit::input::displayedText(pair), pair);
}
