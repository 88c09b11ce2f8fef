// Recordings that declare frames larger than the workbench opens are refused
// with a clear error before a frame of that size is allocated; inputs the
// fuzzer found troublesome open up to their first frame or fail with an error.

#include "NumberedRecordings.h"

#include "toolkit/Error.h"
#include "video/ffmpeg/FrameConverter.h"
#include "video/ffmpeg/FrameSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using video::ffmpeg::FrameSource;

namespace {

struct DeclaredFrame {
    const char* name;
    int width;
    int height;
    const char* error;
};

// A raw video recording's header declares its frame size; no frame follows.
QString rawRecordingDeclaring(const DeclaredFrame& declared)
{
    const QString path = numbered::scratchPath(QString::fromLatin1(declared.name) + QStringLiteral(".y4m"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("YUV4MPEG2 W%1 H%2 F25:1 Ip A1:1 C420jpeg\nFRAME\n")
                   .arg(declared.width)
                   .arg(declared.height)
                   .toLatin1());
    return path;
}

QString openingError(const QString& path)
{
    try {
        FrameSource source(path);
    } catch (const toolkit::Error& error) {
        return error.text();
    }
    return {};
}

class DeclaredFrameSize : public testing::TestWithParam<DeclaredFrame> {};

TEST_P(DeclaredFrameSize, IsRefusedOverThePictureLimits)
{
    EXPECT_EQ(openingError(rawRecordingDeclaring(GetParam())), QString::fromUtf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, DeclaredFrameSize,
    testing::Values(DeclaredFrame{"wide", 20000, 16,
                                  "Изображение слишком велико: 20000 x 16 пикселей, предел 16384 x 16384"},
                    DeclaredFrame{"large", 9000, 9000,
                                  "Изображение слишком велико: 9000 x 9000 пикселей требуют более 256 МБ памяти"}),
    [](const testing::TestParamInfo<DeclaredFrame>& tested) { return std::string(tested.param.name); });

std::vector<std::string> regressionInputs()
{
    std::vector<std::string> paths;
    const QDir folder(QStringLiteral(MEDIA_FIXTURES "/regressions"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        paths.push_back(folder.filePath(name).toStdString());
    return paths;
}

// The file's name as a test name: letters and digits, the rest underscores.
std::string testNameOf(const testing::TestParamInfo<std::string>& tested)
{
    std::string name = QFileInfo(QString::fromStdString(tested.param)).completeBaseName().toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class FuzzedRecording : public testing::TestWithParam<std::string> {};

// As the player opens a recording: indexed, its first frame decoded and
// converted for display at the recording's size.
TEST_P(FuzzedRecording, OpensToItsFirstFrameOrFailsWithAnError)
{
    try {
        FrameSource source(QString::fromStdString(GetParam()));
        if (const auto first = source.frame(0).frame)
            video::ffmpeg::FrameConverter().convert(*first, source.frameSize(), source.quarterTurns());
    } catch (const toolkit::Error&) {
    }
}

INSTANTIATE_TEST_SUITE_P(Regressions, FuzzedRecording, testing::ValuesIn(regressionInputs()), testNameOf);

}  // namespace
