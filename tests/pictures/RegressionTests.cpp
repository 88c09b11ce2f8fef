// Inputs the fuzzers once found crashing, hanging or exhausting memory: each
// now loads or is refused with an error, under the name it was found with.

#include "TestFiles.h"

#include "toolkit/Error.h"
#include "pictures/Picture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/resource.h>

namespace picture_tests {
namespace {

const QString kRegressions = QStringLiteral("regressions");

std::vector<std::string> regressionInputs()
{
    std::vector<std::string> names;
    const QDir folder(QStringLiteral(PICTURE_FIXTURES) + QLatin1Char('/') + kRegressions);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// The most memory this process has held at once so far, in kilobytes; each
// case runs in a process of its own.
long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class FuzzedInputs : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzedInputs, LoadOrFailWithAnError)
{
    const QString name = QString::fromStdString(GetParam());
    const QByteArray bytes = readFixture(kRegressions + QLatin1Char('/') + name);
    try {
        pictures::decodePicture(bytes, name);
    } catch (const toolkit::Error&) {
    }
    // Well below what a file of a few hundred bytes could make a reader take.
    EXPECT_LT(peakKilobytes(), 1024L * 1024) << "the reader took more memory than any picture needs";
}

INSTANTIATE_TEST_SUITE_P(Regressions, FuzzedInputs, ::testing::ValuesIn(regressionInputs()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                             return testNameOf(test.param.c_str());
                         });

}  // namespace
}  // namespace picture_tests
