#include "dxf/group_reader.h"

#include "platform/kernel/handoff_queue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char CtrlZ = '\x1A';
constexpr char Blank = ' ';
constexpr std::int16_t StoppedState = -1;

bool IsLineBreak(char c) {
    return c == CarriageReturn || c == LineFeed || c == CtrlZ;
}

// The first CR, LF or Ctrl-Z in [p, end), or end. All three are control characters, so one
// comparison rules out almost every byte.
const char* FindLineBreak(const char* p, const char* end) {
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c <= static_cast<unsigned char>(CtrlZ) && IsLineBreak(char(c))) break;
    }
    return p;
}

void RemoveBlanks(std::string_view text, TLineText& result) {
    char* out = result.Text;
    for (const char c : text) {
        *out = c;
        out += c != Blank;
    }
    result.Length = std::uint8_t(out - result.Text);
}

// A run makes two readers one after the other (measuring, then drawing), a batch many: each
// takes the buffer the last one gave back rather than a fresh one.
std::unique_ptr<char[]> SpareBuffer;

std::unique_ptr<char[]> TakeBuffer() {
    if (SpareBuffer) return std::move(SpareBuffer);
    return std::unique_ptr<char[]>(new char[GroupReaderBufferSize]);
}

} // namespace

TPairSource::TPairSource() : Buffer(TakeBuffer()) {}

TPairSource::~TPairSource() {
    Close();
    if (!SpareBuffer) SpareBuffer = std::move(Buffer);
}

namespace {

// A named pipe's writer has this long to come before the pipe counts as a file that cannot be
// opened; once it is there, the run waits for its bytes as long as they take. An unnamed pipe (a
// shell's <(...)) has its writer already.
constexpr auto PipeWriterWait = std::chrono::seconds(5);
constexpr auto PipeWriterPoll = std::chrono::milliseconds(5);
constexpr long UnnamedPipes = 0x50495045; // the file system statfs names for them

// Opens a named pipe, for reading, once its writer has come; -1 when none comes in time. The
// open that waits for it runs on a thread of its own, while the pipe stays open here without
// waiting (so that a writer never meets a pipe without a reader) and is watched for a writer that
// wrote and went before that open. Giving up, this side opens the pipe for writing, which lets
// the waiting open return.
int OpenWhenWriterComes(const char* path, int watched) {
    std::atomic<int> opened{-2};
    std::thread waiting([&] {
        int fd;
        do
            fd = ::open(path, O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        opened = fd;
    });
    const auto giveUp = std::chrono::steady_clock::now() + PipeWriterWait;
    bool wrote = false;
    while (opened == -2 && !wrote && std::chrono::steady_clock::now() < giveUp) {
        pollfd watch{watched, POLLIN, 0};
        wrote = ::poll(&watch, 1, int(PipeWriterPoll.count())) > 0;
    }
    int releaser = -1;
    if (opened == -2) releaser = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    waiting.join();
    if (releaser < 0 && opened >= 0) {
        ::close(watched);
        return opened;
    }
    if (releaser >= 0) ::close(releaser);
    if (opened >= 0) ::close(opened);
    if (wrote) return watched;
    ::close(watched);
    return -1;
}

} // namespace

bool TPairSource::Open(const char* path) {
    Close();
    // A named pipe without a writer would block the open for ever.
    File = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (File < 0) return false;
    // A drawing is a file or a pipe: a directory, a device (/dev/zero has no end) or a socket is
    // none.
    struct stat info;
    const bool pipe = ::fstat(File, &info) == 0 && S_ISFIFO(info.st_mode);
    const bool regular = !pipe && S_ISREG(info.st_mode);
    struct statfs where;
    if (pipe && !(::fstatfs(File, &where) == 0 && long(where.f_type) == UnnamedPipes)) {
        File = OpenWhenWriterComes(path, File);
        if (File < 0) return false;
    }
    // A pipe's reads wait for its writer; a file reads the same either way.
    if ((!pipe && !regular) ||
        (pipe && ::fcntl(File, F_SETFL, ::fcntl(File, F_GETFL) & ~O_NONBLOCK) != 0)) {
        Close();
        return false;
    }
    // A file is read as far as it reached when opened, so that one that keeps growing ends; the
    // run compares its stamp at the end to tell it changed.
    Limit = regular ? std::uint64_t(info.st_size) : UINT64_MAX;
    Exhausted = false;
    ReadFailed = false;
    return true;
}

std::uint64_t TPairSource::FileSize() const {
    return File >= 0 && OnDisk() ? Limit : 0;
}

TFileStamp TPairSource::Stamp() const {
    struct stat info;
    if (File < 0 || ::fstat(File, &info) != 0) return {};
    return {std::uint64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void TPairSource::Close() {
    if (File >= 0) ::close(File);
    File = -1;
    Position = 0;
    Filled = 0;
    FileRead = 0;
    Exhausted = true;
}

namespace {

// True once the pipe has bytes, its end or an error to read; false when the wait was woken to
// give up. What is ready to hand over goes first, so that the run is never kept waiting for bytes
// it was sent.
bool WaitForBytes(int file, TPairSource::TWaitHook& hook) {
    pollfd ready{file, POLLIN, 0};
    int got;
    do
        got = ::poll(&ready, 1, 0);
    while (got < 0 && errno == EINTR);
    if (got != 0) return true;
    const int wake = hook.BeforeWait();
    if (wake < 0) return false;
    pollfd both[2] = {{file, POLLIN, 0}, {wake, POLLIN, 0}};
    do
        got = ::poll(both, 2, -1);
    while (got < 0 && errno == EINTR);
    return both[1].revents == 0;
}

} // namespace

// Makes wanted bytes available from Position, as far as the file has them: what is left of the
// buffer moves to its front and the rest is filled from the file. Returns the bytes available.
// A read error counts as the end of the input.
std::size_t TPairSource::Available(std::size_t wanted) {
    std::size_t left = Filled - Position;
    if (left >= wanted || Exhausted) return left;
    std::memmove(Buffer.get(), Buffer.get() + Position, left);
    Position = 0;
    Filled = left;
    while (Filled < wanted && !Exhausted) {
        ssize_t got = -1;
        const std::size_t room =
            std::size_t(std::min<std::uint64_t>(GroupReaderBufferSize - Filled, Limit - FileRead));
        if (room == 0)
            got = 0;
        else if (!Hook || OnDisk() || WaitForBytes(File, *Hook))
            do
                got = ::read(File, Buffer.get() + Filled, room);
            while (got < 0 && errno == EINTR);
        if (got <= 0) {
            ReadFailed = got < 0;
            Exhausted = true;
        } else {
            Filled += std::size_t(got);
            FileRead += std::uint64_t(got);
        }
    }
    return Filled - Position;
}

// True when nothing but a Ctrl-Z, or nothing at all, is left. A Ctrl-Z is never consumed, so
// every later read meets it again.
bool TPairSource::AtEnd() {
    if (Position < Filled && Buffer[Position] != CtrlZ) return false; // the usual answer
    if (Position == Filled && Available(1) == 0) return true;
    if (Buffer[Position] != CtrlZ) return false;
    Exhausted = true;
    return true;
}

// The rest of the line and its end, after its kept characters; a Ctrl-Z is left for the next
// read to meet.
void TPairSource::SkipLineEnd() {
    while (Position < Filled || Available(1) > 0) {
        const char* p = Buffer.get() + Position;
        const char* end = Buffer.get() + Filled;
        p = FindLineBreak(p, end);
        Position = std::size_t(p - Buffer.get());
        if (p == end) continue; // the line goes on in the next part of the file
        const char ending = *p;
        if (ending == CtrlZ) {
            Exhausted = true;
            return;
        }
        ++Position;
        if (ending == CarriageReturn && Available(1) > 0 && Buffer[Position] == LineFeed)
            ++Position;
        return;
    }
}

// Reads the next line into rawLine and, without its blanks, into stripped; past the kept
// characters the rest of the line is only looked through.
void TPairSource::ReadRawLine(TLineText& rawLine, TLineText& stripped) {
    std::size_t length = 0;
    char* raw = rawLine.Text;
    while (length < std::size_t(MaxLineLength) && Available(1) > 0) {
        const char* p = Buffer.get() + Position;
        const char* end = Buffer.get() + Filled;
        const char* keepEnd =
            p + std::min(std::size_t(end - p), std::size_t(MaxLineLength) - length);
        for (; p < keepEnd && !IsLineBreak(*p); ++p)
            raw[length++] = *p;
        Position = std::size_t(p - Buffer.get());
        if (p < keepEnd) break; // the line ends here
    }
    rawLine.Length = std::uint8_t(length);
    RemoveBlanks(rawLine.View(), stripped);
    SkipLineEnd();
}

#if defined(__SSE2__)
// A line of at most 255 characters whose end lies within the buffer, 16 bytes at a time: where
// it ends, which of its bytes are blanks, and a copy of it in one pass. False, with nothing
// consumed, for a line that this cannot take (near the end of the file, or a long one).
[[gnu::always_inline]] inline bool TPairSource::ReadShortLine(TLineText& raw, TLineText& stripped) {
    constexpr std::size_t Chunk = 16;
    constexpr std::size_t MaskedBytes = 64; // the blanks of a line's first 64 bytes are tracked
    // A whole kept line, its line end, and the LF after a CR.
    constexpr std::size_t Window = MaxLineLength + 1 + Chunk;
    if (Filled - Position < Window && Available(Window) < Window) return false;
    const char* start = Buffer.get() + Position;
    const __m128i cr = _mm_set1_epi8(CarriageReturn);
    const __m128i lf = _mm_set1_epi8(LineFeed);
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    const __m128i blank = _mm_set1_epi8(Blank);
    auto breaksIn = [&](__m128i bytes) {
        return unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                         _mm_cmpeq_epi8(bytes, ctrlZ))));
    };
    auto blanksIn = [&](__m128i bytes) {
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank)));
    };
    std::size_t length = 0;
    // Blanks are rare but for those that right-align a number: leading ones. With no other,
    // the stripped line is a copy from the first kept byte on, taken from the file's bytes, not
    // from the raw line: a load that straddles the stores just made there would wait for them.
    auto copyAfterLeading = [&](unsigned leading) {
        const std::size_t kept = length - leading;
        for (std::size_t at = 0; at < kept; at += Chunk)
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(stripped.Text + at),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + leading + at)));
        stripped.Length = std::uint8_t(kept);
    };
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(raw.Text), first);
    if (const unsigned breaks = breaksIn(first)) {
        // The usual line, ending within its first 16 bytes.
        length = unsigned(__builtin_ctz(breaks));
        raw.Length = std::uint8_t(length);
        const unsigned blanks = blanksIn(first) & ((1u << length) - 1);
        if ((blanks & (blanks + 1)) == 0)
            copyAfterLeading(unsigned(__builtin_ctz(~blanks)));
        else
            RemoveBlanks(raw.View(), stripped);
    } else {
        std::uint64_t blanks = blanksIn(first);
        bool blanksFurther = false;
        for (std::size_t at = Chunk;; at += Chunk) {
            if (at > std::size_t(MaxLineLength)) return false; // a long line
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(raw.Text + at), bytes);
            const unsigned lineBreaks = breaksIn(bytes);
            unsigned found = blanksIn(bytes);
            if (lineBreaks) {
                const unsigned end = unsigned(__builtin_ctz(lineBreaks));
                found &= (1u << end) - 1;
                length = at + end;
            }
            if (at < MaskedBytes)
                blanks |= std::uint64_t(found) << at;
            else if (found)
                blanksFurther = true;
            if (lineBreaks) break;
        }
        if (length > std::size_t(MaxLineLength)) return false;
        raw.Length = std::uint8_t(length);
        const unsigned leading =
            blanks == ~std::uint64_t(0) ? 64 : unsigned(__builtin_ctzll(~blanks));
        if (!blanksFurther && (leading >= 64 || (blanks >> leading) == 0))
            copyAfterLeading(unsigned(std::min<std::size_t>(leading, length)));
        else
            RemoveBlanks(raw.View(), stripped);
    }
    const char ending = start[length];
    Position += length;
    if (ending == CtrlZ) {
        Exhausted = true;
        return true;
    }
    Position += 1 + std::size_t(ending == CarriageReturn && start[length + 1] == LineFeed);
    return true;
}
#endif

[[gnu::always_inline]] inline bool TPairSource::ReadLine(TGroupPair& pair, TLineText& result) {
#if defined(__SSE2__)
    if (!ReadShortLine(pair.RawLine, result))
#endif
        ReadRawLine(pair.RawLine, result);
    pair.EndOfInput = ReadFailed || AtEnd();
    if (pair.EndOfInput) RemoveBlanks(EndOfInputText, result);
    return pair.EndOfInput;
}

[[gnu::always_inline]] inline bool TPairSource::ReadPairInline(TGroupPair& pair) {
    bool stopped = ReadLine(pair, pair.CodeText);
    stopped |= ReadLine(pair, pair.ValueText);
    pair.GroupCode = StrToReal(pair.CodeText.View());
    pair.GroupValue = StrToReal(pair.ValueText.View());
    return stopped;
}

bool TPairSource::ReadPair(TGroupPair& pair) {
    return ReadPairInline(pair);
}

namespace {

// Pairs travel from the helper thread in blocks of this many bytes, a few at a time: memory stays
// the same however long the input, and close to a small file's, which starts no thread (four
// blocks of 128 KB were no faster).
constexpr std::size_t PairBlockBytes = 64 * 1024;
constexpr std::size_t PairBlocks = 3;
// Copies move 16 bytes at a time, past a text's end: every block has this much room after it.
constexpr std::size_t CopyChunk = 16;

// A pair in a block, in as few bytes as it takes, as what goes through the caches between the
// threads is much of the cost: this head; the step as 8 bytes when it does not fit in the head's
// 2; the code as a double when it is no small whole number; the value as a small whole number in
// 2 bytes or as a double; then the raw line, the code text and, unless it is the raw line, the
// value text.
struct TPairHead {
    std::uint8_t RawLength;
    std::uint8_t CodeLength;
    std::uint8_t ValueLength;
    std::uint8_t Flags;
    std::int16_t Code;  // without WideCode
    std::uint16_t Step; // the bytes from the last pair's end to this one's, without WideStep
};
constexpr std::uint8_t AtTheEnd = 1;   // EndOfInput
constexpr std::uint8_t StopsState = 2; // either line met the end
constexpr std::uint8_t ValueIsRaw = 4; // the value line had no blanks
constexpr std::uint8_t WideStep = 8;
constexpr std::uint8_t WideCode = 16;
constexpr std::uint8_t SmallValue = 32;
constexpr std::size_t LongestPair =
    sizeof(TPairHead) + 3 * sizeof(double) + 3 * std::size_t(MaxLineLength);

// Whether v is a whole number that 2 bytes give back exactly, -0 aside.
bool IsSmall(double v, std::int16_t& small) {
    if (!(v >= INT16_MIN && v <= INT16_MAX)) return false;
    small = std::int16_t(v);
    return double(small) == v && !(v == 0 && std::signbit(v));
}

// The first block goes over smaller, so that the reader waits less for its first pairs.
constexpr std::size_t FirstBlockBytes = 16 * 1024;
constexpr std::size_t PairBlockRoom = PairBlockBytes + CopyChunk;

// A block of the helper's memory, which holds them all in one piece.
struct TPairBlock {
    char* Bytes = nullptr;
    std::size_t Used = 0;
};

// As with the file buffer, each reader takes the blocks' memory that the last one gave back: it
// then costs no page faults, for the second reader of a run or in a batch.
std::unique_ptr<char[]> SpareBlocks;

std::unique_ptr<char[]> TakeBlocks() {
    if (SpareBlocks) return std::move(SpareBlocks);
    return std::unique_ptr<char[]>(new char[PairBlocks * PairBlockRoom]);
}

[[gnu::always_inline]] inline void CopyText(TLineText& to, const char* from, std::uint8_t length) {
    for (std::size_t at = 0; at < length; at += CopyChunk)
        std::memcpy(to.Text + at, from + at, CopyChunk);
    to.Length = length;
}

// Writes text at to, 16 bytes at a time, and gives where the next text goes.
[[gnu::always_inline]] inline char* PutText(char* to, const TLineText& text) {
    for (std::size_t at = 0; at < text.Length; at += CopyChunk)
        std::memcpy(to + at, text.Text + at, CopyChunk);
    return to + text.Length;
}

} // namespace

// The helper thread and what it hands over: full blocks one way, emptied ones back.
struct TGroupReader::TReadAhead final : TPairSource::TWaitHook {
    explicit TReadAhead(TPairSource& source) : Source(source), Blocks(TakeBlocks()) {}
    ~TReadAhead() {
        if (Wake >= 0) ::close(Wake);
        if (!SpareBlocks) SpareBlocks = std::move(Blocks);
    }

    TPairSource& Source;
    std::unique_ptr<char[]> Blocks;
    platform::HandoffQueue<TPairBlock> Full{PairBlocks};
    platform::HandoffQueue<TPairBlock> Free{PairBlocks};
    std::thread Thread;
    int Wake = -1;                         // an eventfd that ends a wait on a pipe; none for a file
    bool GaveUp = false;                   // the helper's: the reader closed the queues
    bool HandedOne = false;                // the helper's
    std::atomic<bool> Stopping{false};     // the reader's word to stop at the next pair
    std::uint64_t LastOffset = 0;          // the helper's: where its last pair ended
    alignas(CacheLine) TPairBlock Filling; // the helper's
    alignas(CacheLine) TPairBlock InHand;  // the reader's

    void Run() {
        if (!NewBlock()) return;
        TGroupPair pair;
        for (;;) {
            const bool stops = Source.ReadPair(pair);
            if (GaveUp) return; // stopped while it waited for a pipe: nothing to hand over
            Append(pair, stops);
            if (pair.EndOfInput) break;
            if (Stopping.load(std::memory_order_relaxed)) return;
            const bool full = Filling.Used + LongestPair > PairBlockBytes ||
                              (!HandedOne && Filling.Used >= FirstBlockBytes);
            if (full && !Hand()) return;
        }
        Full.Push(std::move(Filling));
        Full.Finish();
    }

    int BeforeWait() override {
        GaveUp = Filling.Used > 0 && !Hand();
        return GaveUp ? -1 : Wake;
    }

  private:
    bool NewBlock() {
        std::optional<TPairBlock> block = Free.Pop();
        if (!block) return false;
        Filling = std::move(*block);
        Filling.Used = 0;
        return true;
    }
    bool Hand() {
        HandedOne = true;
        return Full.Push(std::move(Filling)) && NewBlock();
    }

    template <typename T>
    static char* Put(char* at, T v) {
        std::memcpy(at, &v, sizeof v);
        return at + sizeof v;
    }

    void Append(const TGroupPair& pair, bool stops) {
        char* at = Filling.Bytes + Filling.Used;
        // The value text is the raw line without its blanks: as long as it, it is the same.
        const bool valueIsRaw = !pair.EndOfInput && pair.ValueText.Length == pair.RawLine.Length;
        const std::uint64_t offset = Source.Offset(), step = offset - LastOffset;
        LastOffset = offset;
        TPairHead head{pair.RawLine.Length,
                       pair.CodeText.Length,
                       pair.ValueText.Length,
                       std::uint8_t((pair.EndOfInput ? AtTheEnd : 0) | (stops ? StopsState : 0) |
                                    (valueIsRaw ? ValueIsRaw : 0)),
                       0,
                       std::uint16_t(step)};
        std::int16_t value = 0;
        if (step > UINT16_MAX) head.Flags |= WideStep;
        if (!IsSmall(pair.GroupCode, head.Code)) head.Flags |= WideCode;
        if (IsSmall(pair.GroupValue, value)) head.Flags |= SmallValue;
        std::memcpy(at, &head, sizeof head);
        at += sizeof head;
        if (head.Flags & WideStep) at = Put(at, step);
        if (head.Flags & WideCode) at = Put(at, pair.GroupCode);
        at = head.Flags & SmallValue ? Put(at, value) : Put(at, pair.GroupValue);
        at = PutText(at, pair.RawLine);
        at = PutText(at, pair.CodeText);
        if (!valueIsRaw) at = PutText(at, pair.ValueText);
        Filling.Used = std::size_t(at - Filling.Bytes);
    }
};

TGroupReader::TGroupReader() = default;

TGroupReader::~TGroupReader() {
    Close();
}

bool TGroupReader::Open(const char* path) {
    StopReadAhead();
    MayReadAhead = false;
    if (!Source.Open(path)) return false;
    EndOfInput = false;
    RawLine.Clear();
    // A pipe's length shows as it is read.
    MayReadAhead =
        platform::HelperThreadsAllowed() && (!Source.OnDisk() || Source.FileSize() > ReadAheadFrom);
    return true;
}

void TGroupReader::Close() {
    StopReadAhead();
    MayReadAhead = false;
    Source.Close();
}

bool TGroupReader::StartReadAhead() {
    std::unique_ptr<TReadAhead> ahead;
    try {
        ahead = std::make_unique<TReadAhead>(Source);
        if (!Source.OnDisk() && (ahead->Wake = ::eventfd(0, EFD_CLOEXEC)) < 0) return false;
        for (std::size_t i = 0; i < PairBlocks; ++i)
            ahead->Free.Push({ahead->Blocks.get() + i * PairBlockRoom, 0});
        // Read before the helper takes the source over.
        TakenOffset = ahead->LastOffset = Source.Offset();
        if (!Source.OnDisk()) Source.Hook = ahead.get();
        ahead->Thread = std::thread([helper = ahead.get()] { helper->Run(); });
    } catch (const std::exception&) { // no memory or no thread: read here, then
        Source.Hook = nullptr;
        return false;
    }
    Ahead = std::move(ahead);
    return true;
}

// Also at the end of the input, once the helper has handed its last pair: the source, where the
// helper left it, reads on here.
void TGroupReader::StopReadAhead() {
    if (!Ahead) return;
    if (Ahead->Wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(Ahead->Wake, &one, sizeof one);
    }
    Ahead->Stopping = true;
    Ahead->Full.Close();
    Ahead->Free.Close();
    Ahead->Thread.join();
    Source.Hook = nullptr;
    Ahead.reset();
    Next = Last = nullptr;
}

[[gnu::always_inline]] inline void TGroupReader::TakePair(std::int16_t& state) {
    TPairHead head;
    std::memcpy(&head, Next, sizeof head);
    const char* at = Next + sizeof head;
    std::uint64_t step = head.Step;
    if (head.Flags & WideStep) {
        std::memcpy(&step, at, sizeof step);
        at += sizeof step;
    }
    GroupCode = head.Code;
    if (head.Flags & WideCode) {
        std::memcpy(&GroupCode, at, sizeof GroupCode);
        at += sizeof GroupCode;
    }
    // Both forms of the value are loaded and one kept, without a branch that the mix of numbers
    // would make hard to foretell (the block has room past its end for the longer).
    std::int16_t small;
    double wide;
    std::memcpy(&small, at, sizeof small);
    std::memcpy(&wide, at, sizeof wide);
    const bool isSmall = head.Flags & SmallValue;
    GroupValue = isSmall ? double(small) : wide;
    at += isSmall ? sizeof small : sizeof wide;
    const char* raw = at;
    CopyText(RawLine, raw, head.RawLength);
    at += head.RawLength;
    CopyText(CodeText, at, head.CodeLength);
    at += head.CodeLength;
    if (head.Flags & ValueIsRaw) {
        CopyText(ValueText, raw, head.ValueLength);
    } else {
        CopyText(ValueText, at, head.ValueLength);
        at += head.ValueLength;
    }
    Next = at;
    TakenOffset += step;
    EndOfInput = head.Flags & AtTheEnd;
    if (head.Flags & StopsState) state = StoppedState;
    if (EndOfInput) StopReadAhead();
}

// The next block with pairs in it from the helper; false when it has stopped without one.
bool TGroupReader::TakeBlock() {
    TReadAhead& ahead = *Ahead;
    do {
        if (ahead.InHand.Bytes) ahead.Free.Push(std::exchange(ahead.InHand, {}));
        std::optional<TPairBlock> block = ahead.Full.Pop();
        if (!block) return false;
        ahead.InHand = std::move(*block);
    } while (ahead.InHand.Used == 0);
    Next = ahead.InHand.Bytes;
    Last = Next + ahead.InHand.Used;
    return true;
}

void TGroupReader::ReadPairSlowly(std::int16_t& state) {
    if (!Ahead && MayReadAhead && (Source.OnDisk() || Source.BytesRead() > ReadAheadFrom)) {
        MayReadAhead = false; // one helper for each opening
        StartReadAhead();
    }
    if (Ahead) {
        if (TakeBlock()) return TakePair(state);
        StopReadAhead();
    }
    if (Source.ReadPair(*this)) state = StoppedState;
    MayReadAhead = MayReadAhead && !EndOfInput;
}

void TGroupReader::ReadPair(std::int16_t& state) {
    if (Next != Last) [[likely]]
        return TakePair(state);
    if (Ahead || MayReadAhead) return ReadPairSlowly(state);
    // Read here, as the whole of a small file is.
    if (Source.ReadPairInline(*this)) state = StoppedState;
}
