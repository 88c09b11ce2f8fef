// The layers under the player: the frame index, the frame cache, frames by
// number in any order of access, and the pictures shown of them, made on the
// video side.

#include "NumberedRecordings.h"

#include "toolkit/Error.h"
#include "toolkit/input/FileName.h"
#include "video/ffmpeg/DecodingRun.h"
#include "video/ffmpeg/DecodingWorker.h"
#include "video/ffmpeg/Demuxer.h"
#include "video/ffmpeg/FfmpegStage.h"
#include "video/ffmpeg/FrameConverter.h"
#include "video/ffmpeg/FrameSource.h"
#include "video/ffmpeg/PictureMaker.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using numbered::eventually;
using video::Mailbox;
using video::Recording;
using video::ffmpeg::DecodingRun;
using video::ffmpeg::DecodingWorker;
using video::ffmpeg::Demuxer;
using video::ffmpeg::FrameCache;
using video::ffmpeg::FrameConverter;
using video::ffmpeg::FrameIndex;
using video::ffmpeg::FrameSource;
using video::ffmpeg::PictureMaker;

namespace {

std::vector<int> keyframesOf(const FrameIndex& index)
{
    std::vector<int> keyframes;
    for (int frame = 0; frame < index.frameCount(); ++frame)
        if (index.isKeyframe(frame))
            keyframes.push_back(frame);
    return keyframes;
}

using numbered::numberShownBy;

int numberDecodedAt(FrameSource& source, int frame) { return numberShownBy(source.frame(frame).frame); }

// Frame N of the recording as the source keeps it for the size, and its
// picture as the frame converter makes it, the way the interface thread made
// it before.
struct Converted {
    FrameCache::Frame frame;
    QImage picture;
};
Converted convertedAlone(const QString& path, int number, QSize size)
{
    FrameSource source(path);
    source.setShownSize(size);
    FrameCache::Frame frame = source.frame(number).frame;
    return {frame, FrameConverter().convert(*frame, size, source.quarterTurns())};
}

struct Shown {
    const char* what;
    numbered::Recording recording;
    int frame;
    QSize size;
};

video::ffmpeg::FramePtr frameOfBytes(int bytes)
{
    auto frame = video::ffmpeg::allocateFrame();
    frame->format = AV_PIX_FMT_GRAY8;
    frame->width = bytes;
    frame->height = 1;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 1), 0);
    return frame;
}

}  // namespace

TEST(FrameIndex, NumbersFramesInPresentationOrderWithTheirKeyframes)
{
    FrameSource source(numbered::pathOf(numbered::longGopH264()));
    const FrameIndex& index = source.index();
    ASSERT_EQ(index.frameCount(), 300);
    EXPECT_EQ(keyframesOf(index), (std::vector<int>{0, 250}));
    for (int frame = 0; frame < index.frameCount(); ++frame)
        ASSERT_EQ(index.frameOfPacket(index.packetOfFrame(frame)), frame);
    EXPECT_EQ(index.keyframeFor(249), 0);
    EXPECT_EQ(index.keyframeFor(250), 250);
    EXPECT_EQ(index.keyframeFor(299), 250);
    // Looked for back to a frame given only.
    EXPECT_EQ(index.keyframeFor(299, 200), 250);
    EXPECT_EQ(index.keyframeFor(299, 260), 260);
    EXPECT_EQ(index.keyframeFor(249, 10), 10);
}

TEST(FrameIndex, ReordersPacketsOfBFrames)
{
    // I0 P3 B1 B2: decoding order differs from presentation order.
    const FrameIndex index = FrameIndex::fromPackets({{0, -2, true}, {3, -1, false}, {1, 0, false}, {2, 1, false}});
    EXPECT_EQ(index.packetOfFrame(0), 0);
    EXPECT_EQ(index.packetOfFrame(1), 2);
    EXPECT_EQ(index.packetOfFrame(2), 3);
    EXPECT_EQ(index.packetOfFrame(3), 1);
    EXPECT_EQ(index.keyframeFor(3), 0);
}

namespace {

struct PacketOrder {
    const char* name;
    std::vector<FrameIndex::Packet> packets;  // decoding order
    std::vector<int> packetOfEachFrame;
    std::vector<int> keyframes;
};

void PrintTo(const PacketOrder& order, std::ostream* out) { *out << order.name; }

constexpr std::int64_t kNone = AV_NOPTS_VALUE;

// A reference frame as a container with decoding times only gives it.
FrameIndex::Packet reference(std::int64_t decoded, bool keyframe = false)
{
    return {.presentationTime = kNone, .decodingTime = decoded, .keyframe = keyframe};
}

// The demuxer's guess for a B-frame there: shown when decoded.
FrameIndex::Packet bFrame(std::int64_t decoded)
{
    return {.presentationTime = decoded, .decodingTime = decoded, .bidirectional = true};
}

// A picture of a raw stream, which has no timestamps: only its header's
// picture order count tells where it is shown.
FrameIndex::Packet counted(int pictureOrder, bool keyframe = false, bool bidirectional = false)
{
    return {.presentationTime = kNone,
            .decodingTime = kNone,
            .keyframe = keyframe,
            .bidirectional = bidirectional,
            .pictureOrder = pictureOrder};
}

class FramesInPresentationOrder : public testing::TestWithParam<PacketOrder> {};

}  // namespace

TEST_P(FramesInPresentationOrder, MapEachFrameToItsPacketAndBack)
{
    const FrameIndex index = FrameIndex::fromPackets(GetParam().packets);
    ASSERT_EQ(index.frameCount(), static_cast<int>(GetParam().packetOfEachFrame.size()));
    for (int frame = 0; frame < index.frameCount(); ++frame) {
        EXPECT_EQ(index.packetOfFrame(frame), GetParam().packetOfEachFrame[frame]) << "frame " << frame;
        EXPECT_EQ(index.frameOfPacket(index.packetOfFrame(frame)), frame);
    }
    EXPECT_EQ(keyframesOf(index), GetParam().keyframes);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, FramesInPresentationOrder,
    testing::Values(
        // I0 P3 B1 B2 | I6 B4 B5 P7: the second group's leading B-frames refer
        // to the first; reference frames come out after the B-frames behind them.
        PacketOrder{"decoding_times_only",
                    {reference(0, true), reference(1), bFrame(2), bFrame(3), reference(4, true), bFrame(5), bFrame(6),
                     reference(7)},
                    {0, 2, 3, 1, 5, 6, 4, 7},
                    {0, 6}},
        PacketOrder{"no_timestamps", {reference(kNone, true), reference(kNone), reference(kNone)}, {0, 1, 2}, {0}},
        // I0 P6 B4 B2 | CRA12 B10 B8 | IDR0 P2 (counts doubled, as H.264
        // gives them): the B-frame at 4 is a reference shown after the one
        // decoded after it; the open keyframe's leading pictures go on
        // counting, the refreshing keyframe starts the count again.
        PacketOrder{"picture_order_counts",
                    {counted(0, true), counted(6), counted(4, false, true), counted(2, false, true), counted(12, true),
                     counted(10, false, true), counted(8, false, true), counted(0, true), counted(2)},
                    {0, 3, 2, 1, 6, 5, 4, 7, 8},
                    {0, 6, 7}},
        PacketOrder{"discarded_and_repeated",
                    {{.presentationTime = 0, .decodingTime = 0, .keyframe = true, .discarded = true},
                     {.presentationTime = 1, .decodingTime = 1},
                     {.presentationTime = 1, .decodingTime = 2},
                     {.presentationTime = 2, .decodingTime = 3}},
                    {1, 3},
                    {}}),
    [](const testing::TestParamInfo<PacketOrder>& tested) { return std::string(tested.param.name); });

class FramesByNumber : public testing::TestWithParam<numbered::Recording> {};

TEST_P(FramesByNumber, DecodesEveryFrameAskedForInAnyOrder)
{
    FrameSource source(numbered::pathOf(GetParam()));
    const int last = source.waitForFrameCount() - 1;
    ASSERT_EQ(last + 1, GetParam().frames);
    for (const int frame : {last, 0, last - 1, 1, last / 2, last / 2 - 1, last / 2 + 1, 2, last})
        EXPECT_EQ(numberDecodedAt(source, frame), frame) << "asked for frame " << frame;
}

TEST_P(FramesByNumber, KeepsTheCacheWithinItsBound)
{
    constexpr std::size_t limit = std::size_t{4} << 20;
    FrameSource source(numbered::pathOf(GetParam()), limit);
    for (int frame = source.waitForFrameCount() - 1; frame >= 0; frame -= 7)
        ASSERT_EQ(numberDecodedAt(source, frame), frame);
    EXPECT_LE(source.cache().bytes(), limit);
    EXPECT_GT(source.cache().count(), 1);
}

// Stepping back from the last frame to the first: while the student is still
// in a group, its worker decodes the group before it, and every step shows
// exactly the frame asked for, decoded ahead or not.
TEST_P(FramesByNumber, StepsBackThroughEveryGroupWithTheGroupBeforeDecodedAhead)
{
    FrameSource source(numbered::pathOf(GetParam()));
    const FrameIndex& index = source.index();
    for (int frame = source.waitForFrameCount() - 1; frame >= 0; --frame) {
        ASSERT_EQ(numberDecodedAt(source, frame), frame);
        const int keyframe = index.keyframeFor(frame);
        if (keyframe > 0 && frame == keyframe + 1) {
            ASSERT_TRUE(eventually([&] { return !source.isDecoding(); }));
            EXPECT_NE(source.cache().find(keyframe - 1), nullptr)
                << "frame " << keyframe - 1 << " not decoded ahead from frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, FramesByNumber, testing::ValuesIn(numbered::everyKind()), numbered::nameOf);

TEST(FrameCache, EvictsTheFramesFarthestFromTheOneShown)
{
    FrameCache cache(3 * (video::ffmpeg::bytesHeldBy(*frameOfBytes(1000)) + 1));
    cache.keep(4, {});
    for (int frame = 0; frame < 6; ++frame)
        cache.insert(frame, frameOfBytes(1000));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.bytes(), cache.limit());
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_NE(cache.find(3), nullptr);
    EXPECT_NE(cache.find(4), nullptr);
    EXPECT_NE(cache.find(5), nullptr);
}

// Where a frame cannot be decoded the nearest one cached is shown instead; of
// two as near, the later.
TEST(FrameCache, GivesTheNearestFrameCachedForOneThatIsNot)
{
    FrameCache cache;
    int number = -1;
    EXPECT_EQ(cache.nearest(3, &number), nullptr);
    for (const int frame : {2, 6, 10})
        cache.insert(frame, frameOfBytes(100));
    const struct {
        int asked, given;
    } cases[] = {{0, 2}, {2, 2}, {3, 2}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 10}, {9, 10}, {11, 10}, {400, 10}};
    for (const auto& c : cases) {
        EXPECT_TRUE(cache.nearest(c.asked, &number) == cache.find(c.given)) << "asked for frame " << c.asked;
        EXPECT_EQ(number, c.given) << "asked for frame " << c.asked;
    }
}

// The scaler stores whole blocks of 16 pixels, past the last pixel of a row of
// any other width; the converted picture's rows have room for that.
class ConvertedWidth : public testing::TestWithParam<int> {};

TEST_P(ConvertedWidth, KeepsTheScalersSpillInsideThePicture)
{
    const int width = GetParam();
    auto frame = video::ffmpeg::allocateFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = 3;
    ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    // Mid grey: mid luma, no colour.
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? frame->height : (frame->height + 1) / 2;
        std::fill_n(frame->data[plane], frame->linesize[plane] * rows, std::uint8_t{128});
    }
    const QImage image = FrameConverter().convert(*frame, QSize(width, 3));
    ASSERT_EQ(image.size(), QSize(width, 3));
    EXPECT_EQ(image.bytesPerLine() % 64, 0);
    // Video-range luma 128 is grey 130 on screen.
    EXPECT_NEAR(qGray(image.pixel(width - 1, 2)), 130, 2);
}

INSTANTIATE_TEST_SUITE_P(Widths, ConvertedWidth, testing::Values(1, 13, 24, 720));

// A run towards the end of a group passes over the frames on the way that no
// other picture refers to. Broken off right after passing over one, and then
// asked for that frame, it decodes the frame again from its keyframe instead
// of decoding on past it.
TEST(DecodingRun, DecodesAgainAFramePassedOverBeforeBreakingOff)
{
    const QString path = numbered::pathOf(numbered::longGopH264());
    Demuxer reader(path);
    const auto index = std::make_shared<const FrameIndex>(FrameIndex::scan(reader));
    // The last B-frame of a run of them (shown before a frame decoded before
    // it, and the packet after it not), halfway into the first group: no
    // other picture refers to it. The search ends before the packets the run
    // below starts from, found or not.
    const auto frameOf = [&](int packet) { return index->frameOfPacket(packet).value_or(-1); };
    const int searchEnd = index->packetOfFrame(240);
    int packet = index->packetOfFrame(120);
    int latestShown = frameOf(packet);
    bool lastBFrame = false;
    while (!lastBFrame && ++packet < searchEnd) {
        const bool bFrame = frameOf(packet) < latestShown;
        latestShown = std::max(latestShown, frameOf(packet));
        lastBFrame = bFrame && frameOf(packet + 1) > latestShown;
    }
    ASSERT_TRUE(lastBFrame) << "no B-frame between frames 120 and 240: the frames come in decoding order";
    const int passedOver = frameOf(packet);
    ASSERT_LT(passedOver, 240);
    FrameCache cache;
    DecodingRun run(std::make_unique<Demuxer>(path), cache, 4);
    run.setIndex(index);
    int packetsSent = 0;
    run.decodeFromTo(240, 249, {}, [&] { return packetsSent++ > packet; });
    ASSERT_EQ(cache.find(passedOver), nullptr);
    run.decodeFromTo(passedOver, passedOver, {}, [] { return false; });
    EXPECT_EQ(numberShownBy(cache.find(passedOver)), passedOver);
}

namespace {

// A copy of the recording in which the packet of one frame is wiped out, so
// that this frame alone cannot be decoded.
QString withFrameWipedOut(const numbered::Recording& recording, int frame)
{
    const QString path = numbered::pathOf(recording);
    Demuxer reader(path);
    const FrameIndex index = FrameIndex::scan(reader);
    const int wanted = index.packetOfFrame(frame);
    reader.seekToStart();
    const video::ffmpeg::PacketPtr packet = video::ffmpeg::allocatePacket();
    for (int read = 0; read < wanted; ++read) {
        reader.read(*packet);
        av_packet_unref(packet.get());
    }
    EXPECT_TRUE(reader.read(*packet));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    bytes.replace(packet->pos, packet->size, QByteArray(packet->size, '\0'));
    const QString copy = numbered::scratchPath(QStringLiteral("wiped-out-") + QString::fromLatin1(recording.fileName));
    QFile out(copy);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    return copy;
}

}  // namespace

// Every frame its own keyframe: the frames either side of the one that cannot
// be decoded are, and the later of them is shown in its place.
TEST(FrameSource, ShowsTheNearestFrameDecodedWhereAFrameCannotBe)
{
    FrameSource source(withFrameWipedOut(numbered::intraOnly(), 30));
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_EQ(numberDecodedAt(source, frame), frame);
    ASSERT_TRUE(eventually([&] { return !source.isDecoding(); }));
    ASSERT_NE(source.cache().find(31), nullptr);
    const FrameSource::Shown shown = source.frame(30);
    EXPECT_EQ(shown.number, 31);
    EXPECT_EQ(numberShownBy(shown.frame), 31);
    EXPECT_NE(source.lastError(), 0);
    EXPECT_EQ(numberDecodedAt(source, 32), 32);
}

// Asked without waiting, the frame that cannot be decoded is on its way until
// decoding has given up on it; the mailbox is told then, and the nearest
// frame decoded is given.
TEST(FrameSource, TellsWhenAFrameThatCannotBeDecodedHasBeenGivenUp)
{
    auto news = std::make_shared<Mailbox>([] {});
    FrameSource source(withFrameWipedOut(numbered::intraOnly(), 30), news);
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_EQ(numberDecodedAt(source, frame), frame);
    ASSERT_TRUE(eventually([&] { return !source.isDecoding(); }));
    news->take();
    std::optional<FrameSource::Shown> shown = source.frameAtOnce(30);
    if (!shown) {
        ASSERT_TRUE(eventually([&] { return news->holds(Mailbox::News::frameReady); }));
        shown = source.frameAtOnce(30);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->number, 31);
    EXPECT_EQ(numberShownBy(shown->frame), 31);
}

// Opening reads the start of the recording only; the whole index comes from
// a thread of its own. Frames decoded before it came keep their numbers.
TEST(FrameSource, StepsExactlyFromTheFirstFrameWhileTheIndexIsRead)
{
    FrameSource source(numbered::pathOf(numbered::longGopH264()));
    ASSERT_EQ(numberDecodedAt(source, 0), 0);
    for (int frame = 1; frame <= 30; ++frame)
        ASSERT_EQ(numberDecodedAt(source, frame), frame);
    EXPECT_EQ(source.waitForFrameCount(), 300);
    EXPECT_NE(source.cache().find(0), nullptr);
}

// Stepping on from the first frame once the worker has gone to the end of the
// recording, as it does right after opening: every frame of the groups walked
// comes out of a decoder once, and never again from its group's keyframe.
TEST(FrameSource, DecodesNoFrameTwiceOnAWalkForward)
{
    const numbered::Recording recording = numbered::longRecordings().front();
    ASSERT_EQ(recording.format.groupOfPictures, 100);
    FrameSource source(numbered::pathOf(recording));
    const int last = recording.frames - 1;
    ASSERT_EQ(source.frame(0).number, 0);
    ASSERT_TRUE(eventually([&] { return !source.isDecoding(); }));
    ASSERT_NE(source.cache().find(last), nullptr);
    // Three groups, past the frames the ends' index numbers.
    constexpr int walked = 300;
    for (int frame = 1; frame < walked; ++frame)
        ASSERT_EQ(source.frame(frame).number, frame);
    ASSERT_EQ(numberDecodedAt(source, walked - 1), walked - 1);
    ASSERT_EQ(numberDecodedAt(source, last), last);
    for (int frame = 0; frame < walked; ++frame)
        ASSERT_EQ(source.timesDecoded(frame), 1) << "frame " << frame;
}

// Right after opening, the last group is decoded beside the first steps;
// next, pressed at once, waits for it and decodes nothing of it again, nor
// does the walk back from there over the frames kept at the end. Steps and
// the walk back on across the last keyframe land exactly.
TEST(FrameSource, DecodesTheEndOnceBesideTheFirstSteps)
{
    const numbered::Recording recording = numbered::longRecordings().front();
    ASSERT_EQ(recording.format.groupOfPictures, 100);
    const int last = recording.frames - 1;
    constexpr int keptAtTheEnd = 50;
    for (const bool stepsFirst : {false, true}) {
        SCOPED_TRACE(stepsFirst ? "steps first" : "next at once");
        FrameSource source(numbered::pathOf(recording));
        ASSERT_EQ(numberDecodedAt(source, 0), 0);
        for (int frame = 1; stepsFirst && frame <= 12; ++frame)
            ASSERT_EQ(numberDecodedAt(source, frame), frame);
        for (int frame = last; frame > last - 150; --frame)
            ASSERT_EQ(numberDecodedAt(source, frame), frame);
        for (int frame = last; frame > last - keptAtTheEnd; --frame)
            EXPECT_EQ(source.timesDecoded(frame), 1) << "frame " << frame;
    }
}

// Where the recording cannot be opened a second time (gone since), one run
// decodes the way ahead and the far end in turns, as exactly: the end, which
// the second run was to decode beside the walk, comes unasked.
TEST(DecodingWorker, DecodesExactlyWithOneRunWhereTheRecordingCannotBeOpenedAgain)
{
    const QString original = numbered::pathOf(numbered::longGopH264());
    const QString path = numbered::scratchPath(QStringLiteral("opened-once.mp4"));
    ASSERT_TRUE(QFile::copy(original, path));
    auto demuxer = std::make_unique<Demuxer>(path);
    ASSERT_TRUE(QFile::remove(path));
    Demuxer reader(original);
    const auto index = std::make_shared<const FrameIndex>(FrameIndex::scan(reader));
    FrameCache cache;
    DecodingWorker worker(std::move(demuxer), cache);
    worker.request({index, QSize(), {{0, 0}, {0, 12}}, {287, 299}});
    EXPECT_EQ(numberShownBy(worker.waitFor(0)), 0);
    ASSERT_TRUE(eventually([&] { return worker.isIdle(); }));
    EXPECT_NE(cache.find(299), nullptr);
    for (const int frame : {0, 1, 2, 3, 299, 4, 5, 298, 6, 120, 121, 260, 122}) {
        worker.request({index, QSize(), {{frame, frame}, {frame, std::min(frame + 12, 299)}}, {287, 299}});
        EXPECT_EQ(numberShownBy(worker.waitFor(frame)), frame) << "asked for frame " << frame;
    }
}

// A name that is not UTF-8 (an old archive's CP1251) is looked at and opened
// again by its own bytes: the second reader finds the file the first opened.
TEST(Demuxer, OpensAgainARecordingWhoseNameIsNotUtf8)
{
    for (const QByteArray& name : {QByteArray("\xff\xfe.mp4"), QByteArray("\xc7\xe0\xef\xe8\xf1\xfc.mp4")}) {
        const Demuxer first(numbered::copiedUnderBytes(numbered::longGopH264(), name));
        std::unique_ptr<Demuxer> again;
        EXPECT_NO_THROW(again = first.openedAgain()) << name.toHex().toStdString();
        EXPECT_EQ(again ? again->listing().frames : -1, 300);
    }
}

// Whatever has taken the file's place since the first reader opened it (by
// the same name, not UTF-8) is not read as the same recording.
TEST(Demuxer, RefusesToOpenAgainARecordingChangedSince)
{
    const std::vector<std::pair<const char*, std::function<void(const QByteArray&)>>> changes = {
        {"another recording",
         [](const QByteArray& file) {
             const QString other = numbered::copiedUnderBytes(numbered::bFramesMp4(), "\xff\xfe-other.mp4");
             ASSERT_EQ(std::rename(toolkit::input::bytesOfFileName(other).constData(), file.constData()), 0);
         }},
        {"the same bytes a nanosecond later",
         [](const QByteArray& file) {
             struct stat status {};
             ASSERT_EQ(::stat(file.constData(), &status), 0);
             status.st_mtim.tv_nsec = (status.st_mtim.tv_nsec + 1) % 1'000'000'000;
             const timespec times[2] = {status.st_atim, status.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);
         }},
        {"a named pipe",
         [](const QByteArray& file) {
             ASSERT_EQ(std::remove(file.constData()), 0);
             ASSERT_EQ(::mkfifo(file.constData(), 0600), 0);
         }},
    };
    for (const auto& [change, make] : changes) {
        const QString path = numbered::copiedUnderBytes(numbered::longGopH264(), QByteArray("\xfe ") + change);
        const Demuxer first(path);
        make(toolkit::input::bytesOfFileName(path));
        EXPECT_THROW(first.openedAgain(), toolkit::Error) << change;
    }
}

// Frames are kept at the size they are shown at: a group of 1080p frames
// takes the memory of so many display rectangles.
TEST(FrameSource, KeepsFramesOf1080pAtTheSizeShownWithinTheBound)
{
    const numbered::Recording recording = numbered::highDefinition();
    // 25 frames take 78 MB as decoded, 16 MB shrunk to the display.
    constexpr std::size_t limit = std::size_t{24} << 20;
    FrameSource source(numbered::pathOf(recording), limit);
    source.setShownSize(QSize(735, 566));
    for (int frame = 0; frame < recording.frames; ++frame)
        ASSERT_EQ(numberDecodedAt(source, frame), frame);
    EXPECT_LE(source.cache().bytes(), limit);
    ASSERT_EQ(source.cache().count(), recording.frames);
    for (int frame = 0; frame < recording.frames; ++frame)
        EXPECT_EQ(source.cache().find(frame)->width, 735) << "frame " << frame;
}

// A recording shorter than the way the worker decodes ahead: nothing past its
// last frame is asked for.
TEST(FrameSource, StepsThroughARecordingShorterThanTheWayAhead)
{
    FrameSource source(numbered::pathOf(numbered::turned("three-frames.mp4", 0)));
    ASSERT_EQ(source.waitForFrameCount(), 3);
    for (int round = 0; round < 20; ++round)
        for (const int frame : {0, 1, 2, 1, 0})
            ASSERT_EQ(numberDecodedAt(source, frame), frame);
}

// Opening reads the two ends of a long recording only. Where the container
// lists every packet they number the first and the last frames, counted back
// from the end, exactly as the whole index does; elsewhere the first frames.
class EndsOfALongRecording : public testing::TestWithParam<numbered::Recording> {};

TEST_P(EndsOfALongRecording, NumberTheirFramesAsTheWholeIndexDoes)
{
    Demuxer reader(numbered::pathOf(GetParam()));
    const FrameIndex ends = FrameIndex::scanEnds(reader);
    Demuxer wholeReader(numbered::pathOf(GetParam()));
    const FrameIndex whole = FrameIndex::scan(wholeReader);
    const int last = GetParam().frames - 1;
    ASSERT_EQ(whole.frameCount(), GetParam().frames);
    ASSERT_FALSE(ends.isWhole());
    const bool counted = numbered::listsEveryPacket(GetParam());
    EXPECT_EQ(ends.knowsFrameCount(), counted);
    EXPECT_EQ(ends.frameCount() == whole.frameCount(), counted);
    // The whole first group, the last group from its keyframe, nothing between.
    EXPECT_TRUE(ends.isNumbered(0));
    EXPECT_TRUE(ends.isNumbered(90));
    EXPECT_FALSE(ends.isNumbered(last / 2));
    EXPECT_EQ(ends.isNumbered(last), counted);
    EXPECT_EQ(ends.isNumbered(whole.keyframeFor(last)), counted);
    EXPECT_FALSE(ends.isNumbered(whole.keyframeFor(last) - 1));
    for (int frame = 0; frame < ends.frameCount(); ++frame) {
        if (!ends.isNumbered(frame))
            continue;
        ASSERT_TRUE(whole.sameFrame(frame, ends)) << "frame " << frame;
        ASSERT_EQ(ends.keyframeFor(frame), whole.keyframeFor(frame)) << "frame " << frame;
    }
}

// Right after opening, before the whole index has come: the first frames and
// the last ones decode to exactly the frames asked for.
TEST_P(EndsOfALongRecording, DecodeTheFramesAskedForRightAfterOpening)
{
    FrameSource source(numbered::pathOf(GetParam()));
    const int last = GetParam().frames - 1;
    EXPECT_EQ(source.waitForFrameCount(), GetParam().frames);
    for (const int frame : {0, 1, last, last - 1, last - 2, 2, last - 150, 500, last})
        EXPECT_EQ(numberDecodedAt(source, frame), frame) << "asked for frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Recordings, EndsOfALongRecording, testing::ValuesIn(numbered::longRecordings()),
                         numbered::nameOf);

// Long recordings in containers that list no packets, looped from a short
// one as long recordings are made: opening reads their start, and the whole
// index comes from a thread of its own, which tells the mailbox; meanwhile
// the frames of the start decode without waiting for it.
class LoopedLongRecording : public testing::TestWithParam<const char*> {};

TEST_P(LoopedLongRecording, IsIndexedWholeOffTheInterfaceThread)
{
    constexpr int kCopies = 60;
    const int frames = numbered::longRecordings().front().frames;
    auto news = std::make_shared<Mailbox>([] {});
    FrameSource source(numbered::loopedLongRecording(QString::fromLatin1(GetParam()), kCopies), news);
    EXPECT_FALSE(source.knowsFrameCount());
    const int numberedAtStart = source.framesKnown();
    EXPECT_GT(numberedAtStart, 1);
    EXPECT_LT(numberedAtStart, frames);
    EXPECT_EQ(numberDecodedAt(source, 1), 1);
    ASSERT_TRUE(eventually([&] { return news->holds(Mailbox::News::wholeIndexRead); }));
    EXPECT_TRUE(source.knowsFrameCount());
    EXPECT_TRUE(source.takeWholeIndex());
    EXPECT_EQ(source.waitForFrameCount(), kCopies * frames);
    for (const int frame : {kCopies * frames - 1, kCopies * frames / 2 + 7, frames})
        EXPECT_EQ(numberDecodedAt(source, frame), frame % frames) << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Containers, LoopedLongRecording, testing::Values("looped.mkv", "looped.ts"),
                         [](const testing::TestParamInfo<const char*>& tested) {
                             return std::string(tested.param).substr(7);
                         });

TEST(ShownPicture, IsTheConvertersPictureOfTheSameFrameToTheBit)
{
    const Shown cases[] = {
        {"scaled up to the display", numbered::bFramesMp4(), 30, QSize(735, 566)},
        {"scaled down, in full chroma", numbered::fullChromaMkv(), 5, QSize(200, 150)},
        {"turned upright", numbered::turned("turned-left.mp4", -90), 2, QSize(300, 400)},
        {"1080p shrunk as kept", numbered::highDefinition(), 3, QSize(735, 566)},
        {"at the frame's own size", numbered::intraOnly(), 7, QSize(320, 240)},
    };
    for (const Shown& shown : cases) {
        const QString path = numbered::pathOf(shown.recording);
        const std::unique_ptr<Recording> recording = video::ffmpeg::ffmpegStage().open(path);
        recording->setShownSize(shown.size);
        Recording::Shown made;
        ASSERT_TRUE(eventually([&] {
            made = recording->frameAtOnce(shown.frame, shown.size);
            return !made.coming;
        })) << shown.what;
        EXPECT_EQ(made.number, shown.frame) << shown.what;
        const QImage expected = convertedAlone(path, shown.frame, shown.size).picture;
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(made.image == expected) << shown.what;
    }
}

// A picture not made yet is made once, however often it is asked for
// meanwhile, and told of once; asked again, it is there.
TEST(PictureMaker, MakesAPictureAskedForOnceAndTellsOfIt)
{
    const QString path = numbered::pathOf(numbered::bFramesMp4());
    const QSize size(735, 566);
    const Converted alone = convertedAlone(path, 12, size);
    std::atomic<int> told = 0;
    auto news = std::make_shared<Mailbox>([&told] { ++told; });
    PictureMaker maker(news, 0);
    EXPECT_FALSE(maker.pictureOf(alone.frame, size));
    EXPECT_FALSE(maker.pictureOf(alone.frame, size));
    ASSERT_TRUE(eventually([&] { return told > 0; }));
    EXPECT_EQ(news->take(), std::vector{Mailbox::News::frameReady});
    const std::optional<QImage> picture = maker.pictureOf(alone.frame, size);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(*picture == alone.picture);
    EXPECT_FALSE(maker.pictureOf(alone.frame, QSize(735, 300))) << "made at another size";
    ASSERT_TRUE(eventually([&] { return told > 1; }));
    EXPECT_EQ(maker.picturesMade(), 2);
}

// The frames likely asked next are made ahead, untold, and are there at once
// when asked for; a picture asked for meanwhile is told of.
TEST(PictureMaker, MakesTheFramesAheadUntoldAndHasThemAtOnce)
{
    const QString path = numbered::pathOf(numbered::intraOnly());
    const QSize size(400, 300);
    FrameSource source(path);
    source.setShownSize(size);
    const FrameCache::Frame frames[] = {source.frame(3).frame, source.frame(4).frame, source.frame(5).frame};
    std::atomic<int> told = 0;
    PictureMaker maker(std::make_shared<Mailbox>([&told] { ++told; }), 0);
    maker.makeAhead({frames[1], frames[2]}, size);
    EXPECT_FALSE(maker.pictureOf(frames[0], size));
    ASSERT_TRUE(eventually([&] { return maker.picturesMade() == 3; }));
    EXPECT_EQ(told, 1);
    for (const FrameCache::Frame& frame : frames) {
        const std::optional<QImage> picture = maker.pictureOf(frame, size);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(*picture == FrameConverter().convert(*frame, size)) << numbered::numberShownIn(*picture);
    }
    // Those made are not made again, asked ahead while made or after.
    const FrameCache::Frame next = source.frame(6).frame;
    EXPECT_FALSE(maker.pictureOf(next, size));
    maker.makeAhead({frames[1], frames[2], next}, size);
    ASSERT_TRUE(eventually([&] { return maker.pictureOf(next, size).has_value(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(maker.picturesMade(), 4);
}

// A frame that cannot be decoded is tried once: asked again on each news, as
// the player does, it gives the nearest frame's picture once that is made,
// not another try of the frame (which another news would follow).
TEST(ShownPicture, OfAFrameThatCannotBeDecodedComesAfterOneTry)
{
    auto news = std::make_shared<Mailbox>([] {});
    const std::unique_ptr<Recording> recording =
        video::ffmpeg::ffmpegStage().open(withFrameWipedOut(numbered::intraOnly(), 30), news, {});
    const QSize size(320, 240);
    recording->setShownSize(size);
    Recording::Shown shown = recording->frameAtOnce(30, size);
    int asked = 1;
    while (shown.coming && asked < 10) {
        std::vector<Mailbox::News> told;
        ASSERT_TRUE(eventually([&] { return !(told = news->take()).empty(); }));
        // The frames beyond the recording's ends are numbered once it has been read whole.
        if (std::find(told.begin(), told.end(), Mailbox::News::wholeIndexRead) != told.end())
            recording->takeWholeIndex();
        shown = recording->frameAtOnce(30, size);
        ++asked;
    }
    EXPECT_EQ(shown.number, 31);
    EXPECT_EQ(numbered::numberShownIn(shown.image), 31);
    // The whole recording read, the decoding given up, the picture made.
    EXPECT_LE(asked, 4);
}
