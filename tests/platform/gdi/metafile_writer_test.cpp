// Metafiles of many buffers, which are written behind the recording: the same bytes, the same
// write struck by a full disk, and recordings given up anywhere leave nothing. The suite also
// runs with LUMIVEX_ONE_THREAD=1, where every write is made in place: each test holds both ways.
#include "platform/gdi/metafile_replacing_file.h"
#include "tests/platform/gdi/metafile_test_support.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace metafile_test;
using ::testing::ElementsAre;

constexpr std::size_t BufferBytes = 1 << 20; // the writer's buffer
constexpr std::size_t HeaderBytes = 18;

// A drawing of lines and polygons, drawn on a metafile DC and kept as the bytes it must give.
class Drawing {
  public:
    explicit Drawing(std::uint32_t seed) : random_(seed) {}

    // Draws the next call; a polygon now and then, some as large as a record can be.
    void Next(HDC dc) {
        const auto x = std::int16_t(Pick(2000)), y = std::int16_t(Pick(2000));
        const unsigned pick = Pick(1000);
        if (pick < 2) {
            std::vector<POINT> points(pick == 0 ? 0xFFFF : 2 + Pick(3000));
            std::vector<std::uint16_t> words = {std::uint16_t(points.size())};
            for (POINT& p : points) {
                p = {std::int16_t(Pick(640)), std::int16_t(Pick(480))};
                words.push_back(std::uint16_t(p.x));
                words.push_back(std::uint16_t(p.y));
            }
            Polygon(dc, points.data(), int(points.size()));
            Add(kPolygon, words);
        } else if (pick < 100) {
            MoveTo(dc, x, y);
            Add(kMoveTo, {std::uint16_t(y), std::uint16_t(x)});
        } else {
            LineTo(dc, x, y);
            Add(kLineTo, {std::uint16_t(y), std::uint16_t(x)});
        }
    }
    std::size_t Bytes() const { return bytes_; }
    std::vector<std::uint8_t> File() const {
        WmfBytes ended = model_;
        return ended.Eof().File();
    }

  private:
    unsigned Pick(unsigned below) { return unsigned(random_() % below); }
    void Add(std::uint16_t function, const std::vector<std::uint16_t>& words) {
        model_.Raw(std::uint32_t(3 + words.size()), function, {}).Words(words);
        bytes_ += 6 + 2 * words.size();
    }

    std::mt19937 random_;
    WmfBytes model_{0};
    std::size_t bytes_ = HeaderBytes;
};

const std::vector<std::uint8_t> Earlier = {'o', 'l', 'd'};

// Whole files of one to seven buffers, with records across the buffers' ends: the bytes of a
// plain recording, in order.
TEST(MetafileWriter, ManyBuffersGiveTheRecordsInOrder) {
    ScratchDir dir;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const std::string name = dir / "big.wmf";
        HDC dc = CreateMetaFile(name.c_str());
        ASSERT_TRUE(dc);
        Drawing drawing(seed);
        while (drawing.Bytes() < seed * 2 * BufferBytes + seed * 1000)
            drawing.Next(dc);
        HMETAFILE mf = CloseMetaFile(dc);
        ASSERT_TRUE(mf);
        DeleteMetaFile(mf);
        EXPECT_TRUE(ReadBytes(name) == drawing.File());
    }
    EXPECT_THAT(dir.Names(), ElementsAre("big.wmf"));
}

// A disk made full from the Nth write on, with writes of another file (as an SVG streamed with
// the drawing makes) between the metafile's: the write struck is the one the program's order
// gives, each metafile buffer counted as it fills. The metafile fails exactly when one of its own
// writes is struck; the other file's writes fail from the Nth on.
TEST(MetafileWriter, AFullDiskStrikesTheWriteOfTheProgramsOrder) {
    constexpr std::size_t Lines = 330'000; // 10 bytes each: four buffers
    constexpr std::size_t OtherEvery = 40'000;
    // The writes in order: 'o' for the other file's, 'm' for the metafile's (each full buffer,
    // the last one and the header).
    std::string order;
    for (std::size_t i = 0, fill = HeaderBytes; i < Lines; ++i) {
        if (i % OtherEvery == 0) order += 'o';
        if (fill + 10 > BufferBytes) {
            order += 'm';
            fill = 0;
        }
        fill += 10;
    }
    order += "mm";
    const int otherFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(otherFd, 0);
    ScratchDir dir;
    const std::string name = dir / "full.wmf";
    for (std::size_t from = 1; from <= order.size() + 1; ++from) {
        SCOPED_TRACE(from);
        WriteBytes(name, Earlier);
        platform::gdi::FailWritesFrom(long(from));
        HDC dc = CreateMetaFile(name.c_str());
        ASSERT_TRUE(dc);
        std::string failedOthers;
        for (std::size_t i = 0; i < Lines; ++i) {
            if (i % OtherEvery == 0)
                failedOthers += platform::gdi::WriteFully(otherFd, "x", 1) ? '-' : 'x';
            LineTo(dc, std::int16_t(i % 600), std::int16_t(i % 400));
        }
        HMETAFILE mf = CloseMetaFile(dc);
        platform::gdi::FailWritesFrom(0);
        std::string expectedOthers;
        for (std::size_t at = 0; at < order.size(); ++at)
            if (order[at] == 'o') expectedOthers += at + 1 >= from ? 'x' : '-';
        EXPECT_EQ(failedOthers, expectedOthers);
        EXPECT_EQ(mf != nullptr, from > order.size());
        if (mf) {
            DeleteMetaFile(mf);
            EXPECT_EQ(ReadBytes(name).size(), HeaderBytes + 10 * Lines + 6);
        } else {
            EXPECT_EQ(ReadBytes(name), Earlier);
        }
        EXPECT_THAT(dir.Names(), ElementsAre("full.wmf"));
    }
    ::close(otherFd);
}

// Many recordings, small and large, ended at random points: given up (DeleteDC, or all at once
// as the program does when it is closed), made to fail by a full disk, or closed. Whatever the
// writer thread was doing, a closed one is the whole file and any other leaves the earlier file
// and nothing else.
TEST(MetafileWriter, RecordingsEndedAnywhereLeaveTheEarlierFileOrTheWholeOne) {
    std::mt19937 random(20261222);
    ScratchDir dir;
    const std::string name = dir / "stress.wmf";
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        WriteBytes(name, Earlier);
        const bool big = run % 4 == 0;
        const std::size_t bytes = big ? BufferBytes + random() % (4 * BufferBytes)
                                      : random() % (BufferBytes + BufferBytes / 2);
        const auto end = unsigned(random() % 4); // close, DeleteDC, abandon all, full disk
        const std::size_t stopAt = random() % (bytes + 1);
        if (end == 3) platform::gdi::FailWritesFrom(long(1 + random() % 5));
        HDC dc = CreateMetaFile(name.c_str());
        ASSERT_TRUE(dc);
        Drawing drawing{std::uint32_t(run)};
        while (drawing.Bytes() < (end == 1 || end == 2 ? stopAt : bytes))
            drawing.Next(dc);
        if (end == 1) {
            EXPECT_TRUE(DeleteDC(dc));
        }
        if (end == 2) platform::gdi::AbandonRecordings();
        HMETAFILE mf = CloseMetaFile(dc);
        platform::gdi::FailWritesFrom(0);
        if (end == 0) {
            ASSERT_TRUE(mf);
            DeleteMetaFile(mf);
            EXPECT_TRUE(ReadBytes(name) == drawing.File());
        } else if (end != 3 || !mf) {
            // a full disk from a write later than the recording's last leaves it whole
            EXPECT_FALSE(mf);
            EXPECT_EQ(ReadBytes(name), Earlier);
        } else {
            DeleteMetaFile(mf);
            EXPECT_TRUE(ReadBytes(name) == drawing.File());
        }
        EXPECT_THAT(dir.Names(), ElementsAre("stress.wmf"));
    }
}

} // namespace
