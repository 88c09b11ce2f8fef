#include "video/ffmpeg/Av.h"
#include "video/ffmpeg/FrameCache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

using namespace video::ffmpeg;

namespace {

struct Mapping {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The process's mappings, from the kernel's list of them.
std::vector<Mapping> mappings()
{
    std::vector<Mapping> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream range(line);
        Mapping mapping;
        char dash = 0;
        range >> std::hex >> mapping.begin >> dash >> mapping.end;
        found.push_back(mapping);
    }
    return found;
}

// The length of the mapping that starts at that address; 0 where none
// starts there.
std::uintptr_t mappingAt(const void* address)
{
    for (const Mapping& mapping : mappings())
        if (mapping.begin == reinterpret_cast<std::uintptr_t>(address))
            return mapping.end - mapping.begin;
    return 0;
}

// Whether one mapping of the process holds the length bytes from start. The
// kernel may join a mapping to one next to it (a sanitizer's own, say), so
// the mapping may be longer.
bool mappedThroughout(const void* start, std::size_t length)
{
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    return std::ranges::any_of(mappings(),
                               [&](const Mapping& m) { return m.begin <= first && m.end >= first + length; });
}

// Whether any mapping of the process lies within length bytes from start.
bool anyMappingWithin(const void* start, std::size_t length)
{
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    return std::ranges::any_of(mappings(),
                               [&](const Mapping& m) { return m.begin < first + length && m.end > first; });
}

std::size_t inWholePages(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// A 735 x 413 frame in 4:2:0, as frames of a 16:9 recording are kept for the
// workbench's display: rows of 768 and 384 bytes (735 and 368 rounded up to
// 64), 413 and 207 rows, 64 bytes after the last plane.
constexpr std::size_t kShownFrameBytes = 768 * 413 + 2 * 384 * 207 + 64;

}  // namespace

// A frame kept for the display is mapped for itself, its planes aligned for
// the library's vector code, and its pages go back to the system as it goes,
// so that frames evicted in any order leave nothing behind in malloc's
// arenas.
TEST(FrameMemory, KeptFrameIsMappedForItselfAndGivenBackAsItGoes)
{
    FramePtr frame = allocateFrame(AV_PIX_FMT_YUV420P, 735, 413);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->linesize[0], 768);
    EXPECT_EQ(frame->linesize[1], 384);
    EXPECT_EQ(frame->linesize[2], 384);
    EXPECT_EQ(frame->data[1], frame->data[0] + 768 * 413);
    EXPECT_EQ(frame->data[2], frame->data[1] + 384 * 207);
    // Vector code may read 64 bytes past the last row.
    EXPECT_GE(frame->buf[0]->size, kShownFrameBytes);
    const void* start = frame->data[0];
    // Malloc's own blocks, mapped or not, start past a header of theirs.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % inWholePages(1), 0u);
    EXPECT_TRUE(mappedThroughout(start, inWholePages(kShownFrameBytes)));
    frame.reset();
    EXPECT_FALSE(anyMappingWithin(start, inWholePages(kShownFrameBytes)));
}

// Packets of a camera's rate (a few hundred kilobytes) come from malloc's
// arenas once the stage has started, not each from a mapping of its own,
// whose making and unmapping cost every thread of the process.
TEST(FrameMemory, PacketsComeFromMallocsArenas)
{
    startMediaStage();
    const PacketPtr packet = allocatePacket();
    ASSERT_EQ(av_new_packet(packet.get(), 600 << 10), 0);
    // A block malloc maps for itself starts two words into its mapping.
    EXPECT_EQ(mappingAt(packet->data - 2 * sizeof(std::size_t)), 0u);
}

// A frame too small to be worth a mapping of its own (64 x 48) comes from
// malloc, so that a cache full of tiny frames never runs out of mappings.
TEST(FrameMemory, TinyFrameComesFromMalloc)
{
    const FramePtr frame = allocateFrame(AV_PIX_FMT_YUV420P, 64, 48);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->linesize[0], 64);
    EXPECT_EQ(frame->linesize[1], 64);
    EXPECT_EQ(mappingAt(frame->data[0]), 0u);
    // Its planes, and 64 bytes after them for vector code.
    EXPECT_GE(frame->buf[0]->size, std::size_t{64 * 48 + 2 * 64 * 24 + 64});
}

// The cache's bound counts what its frames really hold, whole pages of a
// mapped frame included; a frame evicted and held by nobody else is given
// back at once.
TEST(FrameMemory, CacheCountsWhatItsFramesHoldAndGivesEvictedOnesBack)
{
    const std::size_t perFrame = inWholePages(kShownFrameBytes) + sizeof(AVFrame);
    FrameCache cache(2 * perFrame);
    cache.keep(0, {});
    const void* farthest = nullptr;
    for (int number = 0; number < 3; ++number) {
        FramePtr frame = allocateFrame(AV_PIX_FMT_YUV420P, 735, 413);
        ASSERT_TRUE(frame);
        if (number == 2)
            farthest = frame->data[0];
        cache.insert(number, std::move(frame));
        EXPECT_EQ(cache.bytes(), std::min(number + 1, 2) * perFrame);
    }
    // The frame farthest from the one shown (0) went.
    EXPECT_EQ(cache.count(), 2);
    EXPECT_FALSE(cache.find(2));
    EXPECT_FALSE(anyMappingWithin(farthest, inWholePages(kShownFrameBytes)));
}

namespace {

// A frame's buffer that, as it is let go of, asks the cache from another
// thread whether it still answers.
struct FreeWatch {
    FrameCache* cache = nullptr;
    std::thread asker;
    std::atomic<bool> answered{false};
    bool answeredInTime = false;
};

void askTheCache(void* opaque, std::uint8_t* data)
{
    auto* watch = static_cast<FreeWatch*>(opaque);
    watch->asker = std::thread([watch] {
        watch->cache->count();
        watch->answered = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!watch->answered && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    watch->answeredInTime = watch->answered;
    av_free(data);
}

}  // namespace

// An evicted frame's pages go back to the system as it goes, which takes
// time: the cache lets go of it after its lock, so that the interface
// thread asking the cache meanwhile is not held up.
TEST(FrameMemory, CacheLetsGoOfAnEvictedFrameOutsideItsLock)
{
    FrameCache cache(1);  // room for the frame shown only
    cache.keep(1, {});
    FreeWatch watch;
    watch.cache = &cache;
    FramePtr watched = allocateFrame();
    ASSERT_TRUE(watched);
    auto* data = static_cast<std::uint8_t*>(av_malloc(64));
    watched->buf[0] = av_buffer_create(data, 64, askTheCache, &watch, 0);
    ASSERT_TRUE(watched->buf[0]);
    watched->data[0] = data;
    cache.insert(0, std::move(watched));
    cache.insert(1, allocateFrame(AV_PIX_FMT_YUV420P, 64, 48));
    ASSERT_TRUE(watch.asker.joinable()) << "frame 0 was not let go of";
    watch.asker.join();
    EXPECT_TRUE(watch.answeredInTime) << "the evicted frame was let go of under the cache's lock";
}
