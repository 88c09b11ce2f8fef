// What opening a recording reads before its first frame is shown, and the
// readers that index a recording without reading its packets' data.

#include "NumberedRecordings.h"

#include "video/ffmpeg/DecodingRun.h"
#include "video/ffmpeg/Demuxer.h"
#include "video/ffmpeg/FfmpegStage.h"
#include "video/ffmpeg/FrameIndex.h"
#include "video/ffmpeg/FrameSource.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using numbered::eventually;
using video::Mailbox;
using video::ffmpeg::DecodingRun;
using video::ffmpeg::Demuxer;
using video::ffmpeg::FrameCache;
using video::ffmpeg::FrameIndex;
using video::ffmpeg::FrameSource;

namespace {

// The bytes the process has read through the system's calls so far, as the
// kernel counts them.
std::int64_t bytesReadByTheProcess()
{
    std::ifstream counts("/proc/self/io");
    std::string name;
    std::int64_t value = 0;
    while (counts >> name >> value)
        if (name == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

using numbered::numberShownBy;

int packetsLeft(Demuxer& demuxer)
{
    video::ffmpeg::PacketPtr packet = video::ffmpeg::allocatePacket();
    int packets = 0;
    while (demuxer.read(*packet))
        ++packets;
    return packets;
}

}  // namespace

// Opening and the first frame read the file's header and the first frame's
// packets; the ends' index is made of the container's table without reading
// the data of the groups it lists, and nothing is read beside them, nor
// after them until the source goes on (the last group is a third of it). The file
// is three groups of noise: reading the start through its third keyframe and
// the last group, as the index of the ends once did, reads all of it.
TEST(Opening, ReadsTheHeaderAndTheFirstFramesOnly)
{
    const QString path = numbered::pathOf(numbered::noisyInThreeGroups("mp4"));
    const std::int64_t fileSize = QFileInfo(path).size();
    const std::int64_t before = bytesReadByTheProcess();
    FrameSource source(path);
    const FrameSource::Shown first = source.frameAlone(0);
    // Time enough for the end to be read and decoded, were it asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::int64_t read = bytesReadByTheProcess() - before;
    EXPECT_EQ(numberShownBy(first.frame), 0);
    EXPECT_LT(read, fileSize / 8) << "of a file of " << fileSize << " bytes";
    // The count and the last group come from the table all the same.
    EXPECT_TRUE(source.knowsFrameCount());
    EXPECT_EQ(source.framesKnown(), 300);
    source.goOn();
    EXPECT_EQ(numberShownBy(source.frame(299).frame), 299);
    EXPECT_EQ(numberShownBy(source.frame(150).frame), 150);
}

// An MP4 reader that leaves the packets' data unread hands out the packets
// a plain reader does, timed and flagged alike: the index made of it numbers
// every frame as the plain reader's does, with the same keyframes.
TEST(IndexingReader, IndexesEveryFrameAsAPlainReaderDoes)
{
    // Written in fragments, each group's table in a box of its own right
    // after the data of the group before.
    numbered::Recording fragmented = numbered::noisyInThreeGroups("mp4");
    fragmented.name = "fragmented";
    fragmented.fileName = "fragmented.mp4";
    fragmented.format.containerOptions = {{QStringLiteral("movflags"), QStringLiteral("+frag_keyframe")}};
    for (const numbered::Recording& recording :
         {numbered::longGopH264(), numbered::bFramesMp4(), numbered::indexAtTheFront(), numbered::noisyInThreeGroups("mp4"),
          numbered::longRecordings().front(), numbered::highDefinitionInThreeGroups(), fragmented}) {
        SCOPED_TRACE(recording.fileName);
        Demuxer plain(numbered::pathOf(recording));
        const FrameIndex read = FrameIndex::scan(plain);
        const std::unique_ptr<Demuxer> indexing = Demuxer(numbered::pathOf(recording)).openedForIndexing();
        ASSERT_NE(indexing, nullptr);
        const FrameIndex listed = FrameIndex::scan(*indexing);
        ASSERT_EQ(read.frameCount(), recording.frames);
        ASSERT_EQ(listed.frameCount(), recording.frames);
        for (int frame = 0; frame < recording.frames; ++frame) {
            ASSERT_TRUE(listed.sameFrame(frame, read)) << "frame " << frame;
            ASSERT_EQ(listed.isKeyframe(frame), read.isKeyframe(frame)) << "frame " << frame;
        }
    }
}

// Only MP4's table tells where each packet's data lies and nothing else
// lies there; AVI's chunks start with a header of their own, and the other
// containers list no packets at all.
TEST(IndexingReader, IsOnlyForContainersThatListEveryPacketsData)
{
    struct Case {
        numbered::Recording recording;
        bool indexes;
    };
    for (const Case& tested : {Case{numbered::bFramesMp4(), true}, Case{numbered::bFramesAvi(), false},
                               Case{numbered::longGopMpeg4(), false}, Case{numbered::openGopTs(), false},
                               Case{numbered::rawH264(), false}}) {
        SCOPED_TRACE(tested.recording.fileName);
        EXPECT_EQ(Demuxer(numbered::pathOf(tested.recording)).openedForIndexing() != nullptr, tested.indexes);
    }
}

// A reader that has read to the end of the file reads every packet again
// from the first, as the whole index read after the ends needs it: MP4's
// seek to the earliest time of all landed past the end.
TEST(Demuxer, ReadsEveryPacketAgainFromTheStartAfterTheEnd)
{
    for (const numbered::Recording& recording :
         {numbered::longGopH264(), numbered::bFramesAvi(), numbered::longGopMpeg4(), numbered::openGopTs()}) {
        SCOPED_TRACE(recording.fileName);
        Demuxer plain(numbered::pathOf(recording));
        const int packets = packetsLeft(plain);
        ASSERT_EQ(packets, recording.frames);
        ASSERT_TRUE(plain.seekToStart());
        EXPECT_EQ(packetsLeft(plain), packets);
        if (std::unique_ptr<Demuxer> indexing = plain.openedForIndexing()) {
            ASSERT_EQ(packetsLeft(*indexing), packets);
            ASSERT_TRUE(indexing->seekToStart());
            EXPECT_EQ(packetsLeft(*indexing), packets);
        }
    }
}

// The player asks for the first frame at no size on the opening thread, and
// for its picture once the display is set up: until that picture is made,
// nothing else is read. A Matroska file lists no packets, so its whole index
// reads all of it (a long recording looped from a short one); once the
// picture is there it does, and tells of it.
TEST(Opening, ReadsNothingElseUntilTheFirstPictureIsMade)
{
    constexpr int kCopies = 60;
    const QString path = numbered::loopedLongRecording(QStringLiteral("looped.mkv"), kCopies);
    auto news = std::make_shared<Mailbox>([] {});
    const std::int64_t before = bytesReadByTheProcess();
    const std::unique_ptr<video::Recording> opened = video::ffmpeg::ffmpegStage().open(path, news, {});
    ASSERT_EQ(opened->frame(0, QSize()).number, 0);
    // Time enough for the whole index to be read, were it being read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(bytesReadByTheProcess() - before, QFileInfo(path).size() / 4);
    EXPECT_FALSE(news->holds(Mailbox::News::wholeIndexRead));
    EXPECT_FALSE(opened->knowsFrameCount());
    video::Recording::Shown first;
    ASSERT_TRUE(eventually([&] {
        first = opened->frameAtOnce(0, QSize(160, 120));
        return !first.coming;
    }));
    EXPECT_EQ(numbered::numberShownIn(first.image), 0);
    ASSERT_TRUE(eventually([&] { return news->holds(Mailbox::News::wholeIndexRead); }));
    EXPECT_TRUE(opened->takeWholeIndex());
    EXPECT_EQ(opened->frameCount(), kCopies * numbered::longRecordings().front().frames);
}

// Decoding a group starts reading at its keyframe: MP4 and Matroska seek by
// presentation times, and the keyframe's earlier decoding time landed them at
// the keyframe before, a whole group of noise read for nothing.
TEST(DecodingRun, ReadsAGroupFromItsOwnKeyframe)
{
    for (const char* container : {"mp4", "mkv"}) {
        SCOPED_TRACE(container);
        const QString path = numbered::pathOf(numbered::noisyInThreeGroups(container));
        Demuxer reader(path);
        const auto index = std::make_shared<const FrameIndex>(FrameIndex::scan(reader));
        ASSERT_EQ(index->keyframeFor(199), 100);
        FrameCache cache;
        DecodingRun run(std::make_unique<Demuxer>(path), cache, 4);
        run.setIndex(index);
        const std::int64_t before = bytesReadByTheProcess();
        run.decodeFromTo(190, 199, {}, [] { return false; });
        const std::int64_t read = bytesReadByTheProcess() - before;
        EXPECT_EQ(numberShownBy(cache.find(199)), 199);
        // The second group and the start of the third are a third of the
        // file and a little; from the first keyframe on, two thirds.
        EXPECT_LT(read, QFileInfo(path).size() / 2);
    }
}

// Right after opening the end is decoded beside the first steps, for next:
// the last group only (ten frames here), never from the keyframe of the group
// before, which next would wait for; where the last group is shorter than
// the next few presses back (three frames), the end reaches back across its
// keyframe to them. Back from the last frame, the steps across the last
// keyframe land exactly all the same.
TEST(Opening, DecodesTheLastGroupAloneForNext)
{
    struct Case {
        int frames;
        int firstKept;        // of the end decoded for next
        int firstUndecoded;   // frames of the group before that it leaves alone
    };
    for (const Case tested : {Case{1000, 990, 960}, Case{993, 988, 988}}) {
        SCOPED_TRACE(tested.frames);
        numbered::Recording recording = numbered::longRecordings().front();
        recording.name = "short_last_group";
        recording.fileName = tested.frames == 1000 ? "short-last-group.mp4" : "shortest-last-group.mp4";
        recording.format.groupOfPictures = 30;
        recording.frames = tested.frames;
        const int last = tested.frames - 1;
        FrameSource source(numbered::pathOf(recording));
        ASSERT_EQ(numberShownBy(source.frame(0).frame), 0);
        // Read at once from the table, the whole index numbers the frames
        // before the last group too.
        ASSERT_EQ(source.index().frameCount(), tested.frames);
        ASSERT_EQ(numberShownBy(source.frame(1).frame), 1);
        ASSERT_TRUE(eventually([&] { return !source.isDecoding(); }));
        for (int frame = tested.firstKept; frame <= last; ++frame)
            ASSERT_NE(source.cache().find(frame), nullptr) << "frame " << frame;
        for (int frame = tested.firstUndecoded; frame < tested.firstKept; ++frame)
            ASSERT_EQ(source.timesDecoded(frame), 0) << "frame " << frame;
        for (int frame = last; frame >= last - 100; --frame)
            ASSERT_EQ(numberShownBy(source.frame(frame).frame), frame);
    }
}

// Asked at once for a frame other than the one given alone (a step pressed
// before the first picture is up), the source goes on as after the first
// picture: the end is decoded and the whole index read all the same.
TEST(Opening, GoesOnForAnotherFrameAskedForAtOnce)
{
    const QString path = numbered::loopedLongRecording(QStringLiteral("looped.mkv"), 3);
    auto news = std::make_shared<Mailbox>([] {});
    FrameSource source(path, news);
    ASSERT_EQ(numberShownBy(source.frameAlone(0).frame), 0);
    std::optional<FrameSource::Shown> step;
    ASSERT_TRUE(eventually([&] { return (step = source.frameAtOnce(1)).has_value(); }));
    EXPECT_EQ(numberShownBy(step->frame), 1);
    ASSERT_TRUE(eventually([&] { return news->holds(Mailbox::News::wholeIndexRead); }));
    EXPECT_TRUE(source.takeWholeIndex());
    ASSERT_TRUE(eventually([&] { return !source.isDecoding(); }));
    EXPECT_NE(source.cache().find(source.waitForFrameCount() - 1), nullptr);
}
