#include "dxf/group_reader.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// One pair as the reader leaves it.
struct Pair {
    double code;
    std::string codeText, valueText, rawLine;
    double value;
    bool endOfInput;
    // Bit for bit: -0 is not 0.
    bool operator==(const Pair& o) const {
        return std::bit_cast<std::uint64_t>(code) == std::bit_cast<std::uint64_t>(o.code) &&
               std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(o.value) &&
               std::tie(codeText, valueText, rawLine, endOfInput) ==
                   std::tie(o.codeText, o.valueText, o.rawLine, o.endOfInput);
    }
};

std::ostream& operator<<(std::ostream& out, const Pair& p) {
    return out << "{" << p.code << " '" << p.codeText << "' '" << p.valueText << "' '" << p.rawLine
               << "' " << p.value << (p.endOfInput ? " end}" : "}");
}

// Every pair as taken, with the state and the offset after it; past the end, a few more.
struct Reading {
    std::vector<Pair> pairs;
    std::vector<std::uint64_t> offsets;
    std::vector<std::int16_t> states;
    bool operator==(const Reading&) const = default;
};

constexpr std::uint64_t NeverAhead = UINT64_MAX;
constexpr std::size_t PairsPastTheEnd = 3;

// Reads path pair by pair, at most limit pairs before the end of the input: on this thread, or
// ahead on the helper thread for any input of a byte or more.
Reading Read(const std::string& path, std::uint64_t readAheadFrom, std::size_t limit = 100) {
    TGroupReader reader;
    reader.ReadAheadFrom = readAheadFrom;
    EXPECT_TRUE(reader.Open(path.c_str()));
    Reading r;
    std::int16_t state = 5;
    std::size_t past = 0;
    while (past < PairsPastTheEnd && r.pairs.size() < limit) {
        past += reader.EndOfInput;
        reader.ReadPair(state);
        r.pairs.push_back({reader.GroupCode, std::string(reader.CodeText.View()),
                           std::string(reader.ValueText.View()), std::string(reader.RawLine.View()),
                           reader.GroupValue, reader.EndOfInput});
        r.offsets.push_back(reader.Offset());
        r.states.push_back(state);
    }
    return r;
}

class GroupReaderTest : public ::testing::Test {
  protected:
    void TearDown() override { std::remove(path.c_str()); }

    // Reads the bytes as a file, pair by pair, until the end of the input; read ahead on the
    // helper thread, the pairs, offsets and states are the same.
    std::vector<Pair> ReadAll(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        const Reading here = Read(path, NeverAhead);
        EXPECT_EQ(Read(path, 0), here);
        std::vector<Pair> pairs;
        for (std::size_t i = 0; i < here.pairs.size(); ++i) {
            pairs.push_back(here.pairs[i]);
            EXPECT_EQ(here.states[i], here.pairs[i].endOfInput ? -1 : 5);
            if (here.pairs[i].endOfInput) break;
        }
        return pairs;
    }

    std::string path = ::testing::TempDir() + "group_reader_" + std::to_string(::getpid());
};

const std::string End = "That'sall!";

TEST_F(GroupReaderTest, PairsAsRead) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Pair> pairs;
    };
    const Case cases[] = {
        {"blanks around the code and the value",
         "  0\r\nSECTION\r\n 10\r\n 1.5E+2 \r\n0\r\nEOF\r\n",
         {{0, "0", "SECTION", "SECTION", -1, false},
          {10, "10", "1.5E+2", " 1.5E+2 ", 150, false},
          {0, "0", End, "EOF", -1, true}}},
        {"two words: joined, the raw line keeps the blank",
         "8\r\nMY LAYER\r\n0\r\nEOF",
         {{8, "8", "MYLAYER", "MY LAYER", -1, false}, {0, "0", End, "EOF", -1, true}}},
        {"tabs stay",
         "\t8\r\nA\tB\r\n0\r\nEOF",
         {{-1, "\t8", "A\tB", "A\tB", -1, false}, {0, "0", End, "EOF", -1, true}}},
        {"EOF and a line end", "0\r\nEOF\r\n", {{0, "0", End, "EOF", -1, true}}},
        {"EOF and a Ctrl-Z", "0\r\nEOF\x1A", {{0, "0", End, "EOF", -1, true}}},
        {"EOF, a line end and a Ctrl-Z",
         "0\r\nEOF\r\n\x1A"
         "0\r\nLINE\r\n",
         {{0, "0", End, "EOF", -1, true}}},
        {"a Ctrl-Z inside a line",
         "0\r\nEO\x1A"
         "F\r\n",
         {{0, "0", End, "EO", -1, true}}},
        {"the end met on the code line",
         "0\r\nENDSEC\r\n\r\n",
         {{0, "0", "ENDSEC", "ENDSEC", -1, false}, {-1, End, End, "", -1, true}}},
        {"an empty file", "", {{-1, End, End, "", -1, true}}},
        {"a code line that is not a number",
         "1O\r\nX\r\n0\r\nEOF\r\n",
         {{-1, "1O", "X", "X", -1, false}, {0, "0", End, "EOF", -1, true}}},
        {"an LF alone ends a line in a CR LF file",
         "0\r\nA\nB\r\n0\r\nEOF\r\n",
         {{0, "0", "A", "A", -1, false},
          {-1, "B", "0", "0", 0, false},
          {-1, End, End, "", -1, true}}},
        {"LF CR is two line ends",
         "0\n\rX\r\n",
         {{0, "0", "", "", -1, false}, {-1, End, End, "", -1, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.pairs) << c.name;
}

TEST_F(GroupReaderTest, CrLfLfAndCrFilesGiveTheSamePairs) {
    const std::vector<std::string> lines = {"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE",
                                            " 10", "1.5",     " 20", "-.25",     "  0", "EOF"};
    std::vector<Pair> first;
    for (const char* ending : {"\r\n", "\n", "\r"}) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + ending;
        const std::vector<Pair> pairs = ReadAll(bytes);
        ASSERT_EQ(pairs.size(), 6u);
        EXPECT_EQ(pairs[4], (Pair{20, "20", "-.25", "-.25", -0.25, false}));
        EXPECT_EQ(pairs[5], (Pair{0, "0", End, "EOF", -1, true}));
        if (first.empty()) first = pairs;
        EXPECT_EQ(pairs, first) << "line end " << int(ending[0]) << " "
                                << std::string(ending).size();
    }
}

TEST_F(GroupReaderTest, LongLinesKeepTheirFirst255Characters) {
    std::string longLine;
    for (int i = 0; i < 300; ++i)
        longLine += char('A' + i % 26);
    for (const char* ending : {"\r\n", "\n", "\r"}) {
        const std::vector<Pair> pairs =
            ReadAll("1\r\n" + longLine + ending + "  0\r\n" + longLine + "x" + ending);
        ASSERT_EQ(pairs.size(), 2u);
        EXPECT_EQ(pairs[0].rawLine, longLine.substr(0, 255));
        EXPECT_EQ(pairs[0].valueText, longLine.substr(0, 255));
        EXPECT_EQ(pairs[1].code, 0); // the line after the long one
        EXPECT_TRUE(pairs[1].endOfInput);
    }
}

TEST_F(GroupReaderTest, LinesAcrossTheEdgeOfTheBuffer) {
    // The edge of the first part of the file falls at every position of the last pairs: between
    // a CR and its LF, right after the last line end, and so on.
    const std::string tail = " 10\r\n2.5\r\n  0\r\nEOF\r\n";
    const std::string code = "999\r\n", lineEnd = "\r\n";
    for (std::size_t shift = 0; shift <= tail.size(); ++shift) {
        // A comment whose long text is cut and skipped fills the buffer up to the tail.
        const std::size_t comment = GroupReaderBufferSize - tail.size() + shift;
        const std::string bytes =
            code + std::string(comment - code.size() - lineEnd.size(), 'x') + lineEnd + tail;
        const std::vector<Pair> expected = {
            {999, "999", std::string(255, 'x'), std::string(255, 'x'), -1, false},
            {10, "10", "2.5", "2.5", 2.5, false},
            {0, "0", End, "EOF", -1, true},
        };
        EXPECT_EQ(ReadAll(bytes), expected) << "shift " << shift;
    }
}

TEST(GroupReader, OpenFailsForAMissingFileAndReadsAsTheEnd) {
    TGroupReader reader;
    EXPECT_FALSE(reader.Open("/nonexistent/drawing.dxf"));
    std::int16_t state = 3;
    reader.ReadPair(state);
    EXPECT_TRUE(reader.EndOfInput);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(reader.GroupCode, -1);
}

// A directory or a device is no drawing: it does not open, and the reader reads as at the end of
// its input.
TEST(GroupReader, WhatIsNeitherAFileNorAPipeDoesNotOpen) {
    TGroupReader reader;
    EXPECT_FALSE(reader.Open("/"));
    EXPECT_FALSE(reader.Open("/dev/zero"));
    std::int16_t state = 3;
    reader.ReadPair(state);
    EXPECT_TRUE(reader.EndOfInput);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(reader.ValueText.View(), End);
}

// A drawing's worth of pairs of the forms the reader meets, the lines ended every way, and an
// end: the EOF pair, a Ctrl-Z with more after it, or none.
std::string MixedPairs(std::size_t bytes, unsigned seed, int ending) {
    std::mt19937 random(seed);
    const char* const lineEnds[] = {"\r\n", "\n", "\r"};
    std::string out;
    while (out.size() < bytes) {
        std::string code, value;
        // Numbers of each form the hand-over keeps: small whole ones, -0, and others.
        const char* const numbers[] = {"-0", "-32768", "32768", "1E+40", "7", "-0.0", ".5"};
        switch (random() % 10) {
        case 0:
            code = "  0", value = "LINE";
            break;
        case 1:
            code = " 10";
            value = std::to_string(random() % 100000) + "." + std::to_string(random() % 1000);
            break;
        case 2:
            code = "8", value = "MY LAYER " + std::to_string(random() % 50);
            break;
        case 3:
            code = "1", value = std::string(200 + random() % 200, char('a' + random() % 26));
            break;
        case 4:
            code = " 40 ", value = "  -1.5E+3 ";
            break;
        case 5:
            code = "999", value = "";
            break; // after a CR, an LF ending it joins the CR
        case 6:
            code = "1O", value = "X";
            break;
        case 7:
            code = "62", value = "\t7";
            break;
        case 8:
            code = "40", value = numbers[random() % 7];
            break;
        default:
            code = numbers[random() % 7], value = "A";
            break;
        }
        const char* lineEnd = lineEnds[random() % 3];
        out += code + lineEnd + value + lineEnd;
    }
    if (ending == 0) out += "  0\r\nEOF\r\n";
    if (ending == 1) out += "  0\r\nEOF\x1A  0\r\nLINE\r\n";
    return out;
}

constexpr std::size_t Unlimited = SIZE_MAX;

class GroupReaderAheadTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::remove(path.c_str());
        std::remove(fifo.c_str());
    }
    void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    const std::string base =
        ::testing::TempDir() + "group_reader_ahead_" + std::to_string(::getpid());
    const std::string path = base + ".dxf";
    const std::string fifo = base + ".fifo";
};

// Feeds a named pipe from a thread in pieces of every size, pausing now and then, so that the
// reader waits for bytes; with hold, it keeps the pipe open after its bytes until released.
class TPipeWriter {
  public:
    TPipeWriter(const std::string& path, std::string bytes, bool hold = false)
        : previous_(std::signal(SIGPIPE, SIG_IGN)) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        thread_ = std::thread([this, path, bytes = std::move(bytes), hold] {
            const int pipe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            std::mt19937 random(7);
            for (std::size_t at = 0; pipe >= 0 && at < bytes.size();) {
                const std::size_t piece =
                    std::min<std::size_t>(1 + random() % 70000, bytes.size() - at);
                const ssize_t wrote = ::write(pipe, bytes.data() + at, piece);
                if (wrote <= 0) break;
                at += std::size_t(wrote);
                if (random() % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            while (hold && !released_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (pipe >= 0) ::close(pipe);
        });
    }
    ~TPipeWriter() {
        Release();
        thread_.join();
        std::signal(SIGPIPE, previous_);
    }
    void Release() { released_ = true; }

  private:
    void (*previous_)(int);
    std::atomic<bool> released_{false};
    std::thread thread_;
};

// Read ahead in blocks, from the start or from a point reached here, the pairs, the offsets of
// the progress and the states are those read here, including those after the end.
TEST_F(GroupReaderAheadTest, LargeInputsGiveThePairsReadHere) {
    for (int ending = 0; ending < 3; ++ending) {
        Write(MixedPairs(3 * GroupReaderBufferSize, unsigned(ending), ending));
        const Reading here = Read(path, NeverAhead, Unlimited);
        ASSERT_GT(here.pairs.size(), 10000u);
        EXPECT_EQ(here.pairs.back().endOfInput, true);
        EXPECT_EQ(Read(path, 0, Unlimited), here) << "ending " << ending;
        EXPECT_EQ(Read(path, DefaultReadAheadFrom, Unlimited), here) << "ending " << ending;
    }
}

TEST_F(GroupReaderAheadTest, APipeFedSlowlyGivesThePairsOfTheFile) {
    const std::string bytes = MixedPairs(2 * GroupReaderBufferSize, 3, 0);
    Write(bytes);
    const Reading here = Read(path, NeverAhead, Unlimited);
    for (const std::uint64_t from : {std::uint64_t(0), DefaultReadAheadFrom}) {
        Reading piped;
        {
            TPipeWriter writer(fifo, bytes);
            piped = Read(fifo, from, Unlimited);
        }
        std::remove(fifo.c_str());
        EXPECT_EQ(piped, here) << "ahead from " << from;
    }
}

// A file that grows while it is read is read as far as it reached when opened; its stamp tells.
TEST_F(GroupReaderAheadTest, AFileThatGrowsIsReadAsOpened) {
    const std::string bytes = MixedPairs(2 * GroupReaderBufferSize, 4, 2);
    Write(bytes);
    const Reading here = Read(path, NeverAhead, Unlimited);
    TGroupReader reader;
    reader.ReadAheadFrom = 0;
    ASSERT_TRUE(reader.Open(path.c_str()));
    const TFileStamp opened = reader.Stamp();
    std::int16_t state = 5;
    reader.ReadPair(state);
    std::ofstream(path, std::ios::binary | std::ios::app) << "  0\r\nEOF\r\n";
    std::size_t pairs = 1;
    while (!reader.EndOfInput) {
        reader.ReadPair(state);
        ++pairs;
    }
    EXPECT_EQ(pairs, here.pairs.size() - PairsPastTheEnd);
    EXPECT_EQ(reader.Offset(), bytes.size());
    EXPECT_EQ(reader.FileSize(), bytes.size()); // as far as it is read
    EXPECT_EQ(reader.Stamp().Size, bytes.size() + 10);
    EXPECT_FALSE(reader.Stamp() == opened);
}

// A reader that stops before the end stops its helper wherever that waits: for room to hand
// over, or for bytes from a pipe whose writer sends no more. The test hangs if one is left.
TEST_F(GroupReaderAheadTest, StoppingEarlyStopsTheHelper) {
    Write(MixedPairs(3 * GroupReaderBufferSize, 5, 0));
    for (const bool close : {true, false}) {
        TGroupReader reader;
        reader.ReadAheadFrom = 0;
        ASSERT_TRUE(reader.Open(path.c_str()));
        std::int16_t state = 5;
        reader.ReadPair(state);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the helper fills its blocks
        if (close) {
            reader.Close();
            reader.ReadPair(state);
            EXPECT_TRUE(reader.EndOfInput);
        }
    }
    const std::string bytes = MixedPairs(GroupReaderBufferSize, 6, 0);
    Write(bytes);
    const Reading here = Read(path, NeverAhead, 50);
    TPipeWriter writer(fifo, bytes.substr(0, 20000), true);
    Reading piped = Read(fifo, 0, 50);
    EXPECT_EQ(piped, here);
}

// Another file opened on a reader whose helper is still at work is read from its start.
TEST_F(GroupReaderAheadTest, OpeningAgainMidwayReadsTheNewFile) {
    Write(MixedPairs(2 * GroupReaderBufferSize, 8, 0));
    const Reading first = Read(path, NeverAhead, 20);
    TGroupReader reader;
    reader.ReadAheadFrom = 0;
    for (int time = 0; time < 3; ++time) {
        ASSERT_TRUE(reader.Open(path.c_str()));
        std::int16_t state = 5;
        for (std::size_t i = 0; i < first.pairs.size(); ++i) {
            reader.ReadPair(state);
            EXPECT_EQ(reader.ValueText.View(), first.pairs[i].valueText) << i;
            EXPECT_EQ(reader.Offset(), first.offsets[i]) << i;
        }
    }
}

// Many runs, small and large, from files and pipes, each stopped at a random point or read to
// the end, read ahead or not: every pair taken is the pair read here, and nothing is left running.
TEST_F(GroupReaderAheadTest, ManyRunsStoppedAtRandomPoints) {
    const std::string smallBytes = MixedPairs(4000, 9, 0),
                      largeBytes = MixedPairs(GroupReaderBufferSize * 2, 10, 1);
    Write(smallBytes);
    const Reading smallHere = Read(path, NeverAhead, Unlimited);
    Write(largeBytes);
    const Reading largeHere = Read(path, NeverAhead, Unlimited);
    const std::string smallPath = base + ".small.dxf";
    std::ofstream(smallPath, std::ios::binary) << smallBytes;
    std::mt19937 random(11);
    for (int run = 0; run < 120; ++run) {
        const int kind = int(random() % 6); // mostly small files, some large, some pipes
        const bool isLarge = kind >= 3;
        const Reading& here = isLarge ? largeHere : smallHere;
        const std::size_t stopAt =
            random() % 4 == 0 ? Unlimited : random() % (here.pairs.size() + 1);
        const std::uint64_t from = random() % 2 ? 0 : DefaultReadAheadFrom;
        Reading taken;
        if (kind == 5) {
            TPipeWriter writer(fifo, largeBytes);
            taken = Read(fifo, from, stopAt);
            writer.Release();
            std::remove(fifo.c_str());
        } else {
            taken = Read(isLarge ? path : smallPath, from, stopAt);
        }
        const std::size_t n = taken.pairs.size();
        ASSERT_LE(n, here.pairs.size()) << "run " << run;
        EXPECT_TRUE(std::equal(taken.pairs.begin(), taken.pairs.end(), here.pairs.begin()))
            << "run " << run;
        EXPECT_TRUE(std::equal(taken.offsets.begin(), taken.offsets.end(), here.offsets.begin()))
            << "run " << run;
        EXPECT_TRUE(std::equal(taken.states.begin(), taken.states.end(), here.states.begin()))
            << "run " << run;
    }
    std::remove(smallPath.c_str());
}

} // namespace
