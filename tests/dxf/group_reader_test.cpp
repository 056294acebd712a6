#include "dxf/group_reader.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One pair as the reader leaves it.
struct Pair {
    double code;
    std::string codeText, valueText, rawLine;
    double value;
    bool endOfInput;
    bool operator==(const Pair&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pair& p) {
    return out << "{" << p.code << " '" << p.codeText << "' '" << p.valueText << "' '" << p.rawLine
               << "' " << p.value << (p.endOfInput ? " end}" : "}");
}

class GroupReaderTest : public ::testing::Test {
  protected:
    void TearDown() override { std::remove(path.c_str()); }

    // Reads the bytes as a file, pair by pair, until the end of the input.
    std::vector<Pair> ReadAll(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        TGroupReader reader;
        EXPECT_TRUE(reader.Open(path.c_str()));
        std::vector<Pair> pairs;
        std::int16_t state = 5;
        while (!reader.EndOfInput && pairs.size() < 100) {
            reader.ReadPair(state);
            pairs.push_back({reader.GroupCode, std::string(reader.CodeText.View()),
                             std::string(reader.ValueText.View()),
                             std::string(reader.RawLine.View()), reader.GroupValue,
                             reader.EndOfInput});
            EXPECT_EQ(state, reader.EndOfInput ? -1 : 5);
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

} // namespace
