// Reads a DXF file as group pairs: a code line and a value line, turned into numbers and into
// keywords without blanks. Lines end at CR (an LF right after it belongs to that line end) or at
// an LF alone; a Ctrl-Z ends the input as the end of the file does.
//
// A large input is read, split and converted ahead on a helper thread, which hands the pairs over
// in blocks; the pairs, their order and where the end falls are the same either way.
#pragma once

#include "dxf/decimal_text.h"
#include "store/line_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// The file is read in parts of this size, so that a file in the page cache costs few system calls.
constexpr std::size_t GroupReaderBufferSize = 256 * 1024;

// Inputs larger than this are read ahead on a helper thread: below it the thread costs more than
// it saves, as each hand-over may wake a thread (measured: 2 MB runs lose a few ms, 4 MB ones
// gain). The ThreadSanitizer build reads every input ahead, so that every test goes through the
// thread.
#ifndef LUMIVEX_READ_AHEAD_FROM
#define LUMIVEX_READ_AHEAD_FROM (3 * 1024 * 1024)
#endif
constexpr std::uint64_t DefaultReadAheadFrom = LUMIVEX_READ_AHEAD_FROM;

// The size of a cache line: what two threads write to often is kept this far apart.
constexpr std::size_t CacheLine = 64;

// What a line read at the end of the input yields in place of its text.
constexpr std::string_view EndOfInputText = "That's all !";

// What tells one version of a file from another: its size and its time of modification.
struct TFileStamp {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNanoseconds = 0;
    bool operator==(const TFileStamp&) const = default;
};

// One pair as the interpreter sees it.
struct TGroupPair {
    TLineText RawLine;   // the last line read, as read, blanks included
    TLineText CodeText;  // the code line without blanks
    TLineText ValueText; // the value line without blanks
    double GroupCode = 0;
    double GroupValue = 0;
    bool EndOfInput = false; // set by the read of the last line, or by a read error
};

// The bytes of one open input split into pairs, on whichever thread reads them.
class TPairSource {
  public:
    TPairSource();
    ~TPairSource();
    TPairSource(const TPairSource&) = delete;
    TPairSource& operator=(const TPairSource&) = delete;

    // As the reader's below.
    bool Open(const char* path);
    void Close();
    std::uint64_t FileSize() const;
    bool OnDisk() const { return Limit != UINT64_MAX; }
    TFileStamp Stamp() const;
    std::uint64_t Offset() const { return FileRead - (Filled - Position); }
    std::uint64_t BytesRead() const { return FileRead; }
    // Reads the next pair into pair; true when either of its lines met the end of the input.
    bool ReadPair(TGroupPair& pair);

    // Called on a pipe when no byte is there to read: the read-ahead hands over what it has
    // before it waits. It gives the descriptor that wakes the wait, or -1 to give up reading.
    struct TWaitHook {
        virtual int BeforeWait() = 0;

      protected:
        ~TWaitHook() = default;
    };
    TWaitHook* Hook = nullptr;

  private:
    friend struct TGroupReader;
    bool ReadPairInline(TGroupPair& pair);
    std::size_t Available(std::size_t wanted);
    bool AtEnd();
    // Reads one line into pair.RawLine and gives it, without its blanks, in result: or the
    // replacement text, also without blanks, when the line met the end of the input (true).
    bool ReadLine(TGroupPair& pair, TLineText& result);
    void ReadRawLine(TLineText& raw, TLineText& stripped);
    bool ReadShortLine(TLineText& raw, TLineText& stripped);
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

struct TGroupReader : TGroupPair {
    TGroupReader();
    ~TGroupReader();
    TGroupReader(const TGroupReader&) = delete;
    TGroupReader& operator=(const TGroupReader&) = delete;

    // Opens the file for reading from its start; false when it cannot be opened or is neither a
    // file nor a pipe, or a named pipe whose writer sends nothing for seconds. A reader that has
    // no file open reads as if it were at the end of its input.
    bool Open(const char* path);
    // Also stops and joins the helper thread of a run that ends before its input does.
    void Close();
    // The size in bytes of the open file when it was opened, which is as far as it is read; 0 for
    // one that has none (a pipe).
    std::uint64_t FileSize() const { return Source.FileSize(); }
    // Whether the open input is a file on disk rather than a pipe.
    bool OnDisk() const { return Source.OnDisk(); }
    // The open file's stamp as it is now; a zero stamp without one.
    TFileStamp Stamp() const { return Source.Stamp(); }
    // The bytes of the file taken so far: how far a run has come, not how far the helper thread
    // has read.
    std::uint64_t Offset() const { return Ahead ? TakenOffset : Source.Offset(); }

    // Reads the code line and the value line and converts both. At the end of the input, state
    // (the interpreter's state number) is set to -1; it is not touched otherwise.
    void ReadPair(std::int16_t& state);

    // Inputs larger than this many bytes are read ahead on a helper thread, when the process
    // allows helper threads; taken at Open. Tests lower it to read small inputs ahead.
    std::uint64_t ReadAheadFrom = DefaultReadAheadFrom;

  private:
    struct TReadAhead;
    void TakePair(std::int16_t& state);
    bool TakeBlock();
    void ReadPairSlowly(std::int16_t& state);
    bool StartReadAhead();
    void StopReadAhead();

    // On lines of its own: the helper writes to the source for every line, the reader here to
    // what follows for every pair.
    alignas(CacheLine) TPairSource Source;
    alignas(CacheLine) std::unique_ptr<TReadAhead> Ahead;
    const char* Next = nullptr; // the next pair handed over, in the block taken last
    const char* Last = nullptr; // the end of that block's pairs
    std::uint64_t TakenOffset = 0;
    bool MayReadAhead = false;
};
