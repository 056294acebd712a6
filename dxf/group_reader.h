// Reads a DXF file as group pairs: a code line and a value line, turned into numbers and into
// keywords without blanks. Lines end at CR (an LF right after it belongs to that line end) or at
// an LF alone; a Ctrl-Z ends the input as the end of the file does.
#pragma once

#include "dxf/decimal_text.h"
#include "store/line_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// The file is read in parts of this size, so that a file in the page cache costs few system calls.
constexpr std::size_t GroupReaderBufferSize = 256 * 1024;

// What a line read at the end of the input yields in place of its text.
constexpr std::string_view EndOfInputText = "That's all !";

// What tells one version of a file from another: its size and its time of modification.
struct TFileStamp {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNanoseconds = 0;
    bool operator==(const TFileStamp&) const = default;
};

struct TGroupReader {
    TLineText RawLine;   // the last line read, as read, blanks included
    TLineText CodeText;  // the code line without blanks
    TLineText ValueText; // the value line without blanks
    double GroupCode = 0;
    double GroupValue = 0;
    bool EndOfInput = false; // set by the read of the last line, or by a read error

    TGroupReader();
    ~TGroupReader();
    TGroupReader(const TGroupReader&) = delete;
    TGroupReader& operator=(const TGroupReader&) = delete;

    // Opens the file for reading from its start; false when it cannot be opened or is neither a
    // file nor a pipe, or a named pipe whose writer sends nothing for seconds. A reader that has
    // no file open reads as if it were at the end of its input.
    bool Open(const char* path);
    void Close();
    // The size in bytes of the open file when it was opened, which is as far as it is read; 0 for
    // one that has none (a pipe).
    std::uint64_t FileSize() const;
    // Whether the open input is a file on disk rather than a pipe.
    bool OnDisk() const { return Limit != UINT64_MAX; }
    // The open file's stamp as it is now; a zero stamp without one.
    TFileStamp Stamp() const;
    // The bytes of the file taken so far: how far a run has come.
    std::uint64_t Offset() const { return FileRead - (Filled - Position); }

    // Reads the code line and the value line and converts both. At the end of the input, state
    // (the interpreter's state number) is set to -1; it is not touched otherwise.
    void ReadPair(std::int16_t& state);

  private:
    std::size_t Available(std::size_t wanted);
    bool AtEnd();
    // Reads one line into RawLine and gives it, without its blanks, in result: or the
    // replacement text, also without blanks, when the line met the end of the input.
    void ReadLine(std::int16_t& state, TLineText& result);
    void ReadRawLine(TLineText& stripped);
    bool ReadShortLine(TLineText& stripped);
    void SkipLineEnd();

    int File = -1;
    std::unique_ptr<char[]> Buffer;
    std::size_t Position = 0;   // next byte of Buffer to read
    std::size_t Filled = 0;     // bytes of Buffer that hold file data
    std::uint64_t FileRead = 0; // bytes read from the file into Buffer
    std::uint64_t Limit = 0;    // where reading stops: a file's size when opened, a pipe's no end
    bool Exhausted = true;      // the end of the file, a Ctrl-Z or a read error was met
    bool ReadFailed = false;
};
