// The player never waits for its video threads on the interface thread: an
// opening held up (a read that does not return) is given up by a second
// opening, by closing and by the window going, without being waited for; a
// press whose frame is still being decoded returns and says what it waits
// for. The openings here are held by the test, never timed.

#include "NumberedRecordings.h"

#include "video/ffmpeg/Demuxer.h"
#include "video/ffmpeg/FrameSource.h"
#include "video/player/Elsewhere.h"
#include "video/player/MediaPlayer.h"
#include "video/player/PositionReadout.h"
#include "video/player/VideoModule.h"

#include "toolkit/Error.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using video::Mailbox;
using video::Recording;
using video::VideoStage;
using video::player::MediaButton;
using video::player::TMediaPlayer;

namespace {

// Patience for what the test itself lets go on (a thread let through
// ending); nothing that can fail waits for it.
constexpr auto kThreadsEnd = std::chrono::seconds(20);

// Opens through the module's stage once let through; until then every
// opening waits, deaf to the stop, as a read from a stalled disk does.
class HeldStage : public VideoStage {
public:
    using VideoStage::open;

    std::unique_ptr<Recording> open(const QString& path, std::shared_ptr<Mailbox> news,
                                    std::stop_token stop) const override
    {
        {
            std::unique_lock lock(mutex_);
            ++held_;
            stops_.push_back(stop);
            changed_.notify_all();
            changed_.wait(lock, [this] { return letThrough_; });
            --held_;
        }
        return video::player::loadVideoStage({QStringLiteral(VIDEO_MODULE_DIR)})
            .open(path, std::move(news), std::move(stop));
    }

    int held() const
    {
        const std::lock_guard lock(mutex_);
        return held_;
    }
    // Waits until the given number of openings are held.
    void awaitHeld(int openings) const
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_ == openings; });
    }
    // Whether the opening of that number, counted from 0, was told to stop.
    bool toldToStop(std::size_t opening) const
    {
        const std::lock_guard lock(mutex_);
        return opening < stops_.size() && stops_[opening].stop_requested();
    }
    void letThrough()
    {
        const std::lock_guard lock(mutex_);
        letThrough_ = true;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int held_ = 0;
    mutable std::vector<std::stop_token> stops_;
    bool letThrough_ = false;
};

class PlayerOpening : public testing::Test {
protected:
    PlayerOpening() { video::player::setVideoStage(&stage_); }
    ~PlayerOpening() override
    {
        stage_.letThrough();
        EXPECT_TRUE(video::player::awaitRunningElsewhere(kThreadsEnd));
        video::player::setVideoStage(nullptr);
    }

    void startOpening(const QString& path)
    {
        player_->FileName = path;
        player_->Open([this] { ++opened_; });
    }

    HeldStage stage_;
    std::unique_ptr<TMediaPlayer> player_ = std::make_unique<TMediaPlayer>();
    int opened_ = 0;
};

}  // namespace

TEST_F(PlayerOpening, ASecondOpenAndACloseReturnWhileAnOpeningIsHeldUp)
{
    startOpening(numbered::pathOf(numbered::longGopH264()));
    stage_.awaitHeld(1);
    // Each returns with the opening before it still held.
    startOpening(numbered::pathOf(numbered::intraOnly()));
    EXPECT_EQ(stage_.held(), 1);
    EXPECT_TRUE(stage_.toldToStop(0));
    stage_.awaitHeld(2);
    EXPECT_FALSE(stage_.toldToStop(1));
    player_->Close();
    EXPECT_EQ(stage_.held(), 2);
    EXPECT_TRUE(stage_.toldToStop(1));
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::NotOpen);
    EXPECT_FALSE(player_->isOpening());
    // The window goes while both are still held.
    player_.reset();
    EXPECT_EQ(stage_.held(), 2);
    EXPECT_FALSE(video::player::awaitRunningElsewhere(std::chrono::milliseconds(0)));
    stage_.letThrough();
    EXPECT_TRUE(video::player::awaitRunningElsewhere(kThreadsEnd));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened_, 0);
}

TEST_F(PlayerOpening, TheLatestOfTwoOpeningsIsTheOneOpened)
{
    startOpening(numbered::pathOf(numbered::longGopH264()));
    stage_.awaitHeld(1);
    startOpening(numbered::pathOf(numbered::intraOnly()));
    stage_.awaitHeld(2);
    stage_.letThrough();
    ASSERT_TRUE(video::player::awaitRunningElsewhere(kThreadsEnd));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Stopped);
    EXPECT_EQ(player_->Length(), numbered::intraOnly().frames);
}

// Closed right after opening, before the opening thread is done or after it
// has handed the recording over but before the player has read that: the
// player stays closed either way, and the opening never shows.
class ClosedRightAfterOpening : public PlayerOpening, public testing::WithParamInterface<bool> {};

TEST_P(ClosedRightAfterOpening, StaysClosed)
{
    const bool handedOverFirst = GetParam();
    startOpening(numbered::pathOf(numbered::intraOnly()));
    stage_.awaitHeld(1);
    if (handedOverFirst) {
        stage_.letThrough();
        ASSERT_TRUE(video::player::awaitRunningElsewhere(kThreadsEnd));
    }
    player_->Close();
    stage_.letThrough();
    ASSERT_TRUE(video::player::awaitRunningElsewhere(kThreadsEnd));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened_, 0);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::NotOpen);
    EXPECT_EQ(player_->Length(), 0);
    EXPECT_FALSE(player_->isOpening());
    EXPECT_FALSE(player_->button(MediaButton::Step)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Moments, ClosedRightAfterOpening, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& tested) {
                             return tested.param ? "AfterTheHandOver" : "BeforeTheHandOver";
                         });

// A stop requested gives up every read of the file, opening included.
TEST(StoppedOpening, GivesUpBeforeReadingAnything)
{
    std::stop_source stop;
    stop.request_stop();
    const QString path = numbered::pathOf(numbered::intraOnly());
    EXPECT_THROW(video::ffmpeg::Demuxer(path, stop.get_token()), toolkit::Error);
    EXPECT_THROW(video::ffmpeg::FrameSource(path, nullptr, stop.get_token()), toolkit::Error);
}

// The reader goes on only through what it had taken in before the stop: an
// hour's recording of a hundred thousand packets ends within the first
// thousand.
TEST(StoppedOpening, GivesUpReadingAtTheNextReadOfTheFile)
{
    std::stop_source stop;
    video::ffmpeg::Demuxer demuxer(numbered::loopedLongRecording(QStringLiteral("looped.mkv"), 100), stop.get_token());
    video::ffmpeg::PacketPtr packet = video::ffmpeg::allocatePacket();
    ASSERT_TRUE(demuxer.read(*packet));
    stop.request_stop();
    int readAfterTheStop = 0;
    while (demuxer.read(*packet))
        ++readAfterTheStop;
    EXPECT_LT(readAfterTheStop, 1000);
}

namespace {

// A recording of 300 frames that the test decodes: a frame not yet decoded
// is on its way until the test decodes it, which tells the mailbox as the
// video stage's worker does.
struct Decoding {
    std::mutex mutex;
    std::set<int> decoded{0};
    std::shared_ptr<Mailbox> news;
    std::thread::id destroyedOn;
    int wholeIndexTaken = 0;

    void decode(int frame)
    {
        {
            const std::lock_guard lock(mutex);
            decoded.insert(frame);
        }
        news->post(Mailbox::News::frameReady);
    }
};

class DecodedByTheTest : public Recording {
public:
    static constexpr int kFrames = 300;

    explicit DecodedByTheTest(std::shared_ptr<Decoding> decoding) : decoding_(std::move(decoding)) {}
    ~DecodedByTheTest() override { decoding_->destroyedOn = std::this_thread::get_id(); }

    int frameCount() const override { return kFrames; }
    bool knowsFrameCount() const override { return true; }
    double framesPerSecond() const override { return 25; }
    QSize frameSize() const override { return {160, 120}; }
    std::size_t cachedBytes() const override { return 0; }
    void setShownSize(QSize) override {}
    Shown frame(int number, QSize size) override { return frameAtOnce(number, size); }
    Shown frameAtOnce(int number, QSize size) override
    {
        const std::lock_guard lock(decoding_->mutex);
        if (!decoding_->decoded.contains(number))
            return {.number = -1, .image = QImage(), .coming = true};
        const QImage image = size.isEmpty() ? QImage() : numbered::frameShowing(number, size);
        return {.number = number, .image = image, .coming = false};
    }
    QString lastError() const override { return {}; }
    bool takeWholeIndex() override
    {
        ++decoding_->wholeIndexTaken;
        return false;
    }

private:
    std::shared_ptr<Decoding> decoding_;
};

class StageDecodedByTheTest : public VideoStage {
public:
    using VideoStage::open;

    explicit StageDecodedByTheTest(std::shared_ptr<Decoding> decoding) : decoding_(std::move(decoding)) {}

    // The whole recording is read before the opening is done: its news
    // comes before the opening's.
    std::unique_ptr<Recording> open(const QString&, std::shared_ptr<Mailbox> news, std::stop_token) const override
    {
        decoding_->news = std::move(news);
        decoding_->news->post(Mailbox::News::wholeIndexRead);
        return std::make_unique<DecodedByTheTest>(decoding_);
    }

private:
    std::shared_ptr<Decoding> decoding_;
};

class PlayerPresses : public testing::Test {
protected:
    PlayerPresses()
    {
        video::player::setVideoStage(&stage_);
        window_.resize(420, 340);
        surface_->setGeometry(0, 0, 400, 300);
        player_->setGeometry(0, 305, 253, 30);
        player_->setDisplay(surface_);
        window_.show();
        player_->FileName = QStringLiteral("decoded-by-the-test");
        player_->Open([this] {
            player_->setFrames(1);
            player_->setDisplayRect(QRect(1, 1, 320, 240));
        });
        EXPECT_TRUE(QTest::qWaitFor([this] { return !player_->isOpening(); }));
    }
    ~PlayerPresses() override
    {
        EXPECT_TRUE(video::player::awaitRunningElsewhere(kThreadsEnd));
        video::player::setVideoStage(nullptr);
    }

    void press(MediaButton which) { player_->button(which)->click(); }
    QString readout() const { return player_->positionReadout()->text(); }
    int shownFrame() const { return numbered::numberShownIn(surface_->grab().toImage().copy(player_->displayRect())); }

    std::shared_ptr<Decoding> decoding_ = std::make_shared<Decoding>();
    StageDecodedByTheTest stage_{decoding_};
    QWidget window_;
    QWidget* surface_ = new QWidget(&window_);
    TMediaPlayer* player_ = new TMediaPlayer(&window_);
};

}  // namespace

TEST_F(PlayerPresses, WaitForTheirFrameWithoutHoldingTheWindow)
{
    ASSERT_EQ(player_->mode(), TMediaPlayer::Mode::Stopped);
    // The news posted while the recording opened was read once it was there.
    EXPECT_EQ(decoding_->wholeIndexTaken, 1);
    press(MediaButton::Next);
    EXPECT_TRUE(player_->isWaiting());
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_EQ(shownFrame(), 0);
    EXPECT_EQ(readout(), QStringLiteral("Ждёт кадр 300 из 300…"));
    // A later press takes the wait's place, stepping on from the frame waited for.
    press(MediaButton::Back);
    EXPECT_EQ(readout(), QStringLiteral("Ждёт кадр 299 из 300…"));
    // The frame waited for before comes too late: nothing moves.
    decoding_->decode(299);
    QCoreApplication::processEvents();
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_TRUE(player_->isWaiting());
    decoding_->decode(298);
    QCoreApplication::processEvents();
    EXPECT_FALSE(player_->isWaiting());
    EXPECT_EQ(player_->Position(), 298);
    EXPECT_EQ(shownFrame(), 298);
    EXPECT_EQ(readout(), video::player::positionText(298, 300, 25));
}

TEST_F(PlayerPresses, AFrameAtHandIsShownAtOnceInPlaceOfTheWait)
{
    press(MediaButton::Step);
    ASSERT_EQ(readout(), QStringLiteral("Ждёт кадр 2 из 300…"));
    press(MediaButton::Prev);
    EXPECT_FALSE(player_->isWaiting());
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_EQ(readout(), video::player::positionText(0, 300, 25));
    decoding_->decode(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_F(PlayerPresses, ARecordingClosedGoesOnAThreadOfItsOwn)
{
    press(MediaButton::Next);
    player_->Close();
    ASSERT_TRUE(video::player::awaitRunningElsewhere(kThreadsEnd));
    EXPECT_NE(decoding_->destroyedOn, std::thread::id());
    EXPECT_NE(decoding_->destroyedOn, std::this_thread::get_id());
    EXPECT_EQ(player_->positionReadout()->text(), QString());
}
