#include "dxf/group_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char CtrlZ = '\x1A';
constexpr char Blank = ' ';
constexpr double NotANumber = -1;
constexpr std::int16_t StoppedState = -1;
constexpr int MaxExponent = 63;

// Decimal powers that a double holds exactly: a mantissa below 2^53 multiplied or divided by one
// of them is rounded once, so the result is the correctly rounded value.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPower = 22;
constexpr std::uint64_t MaxExactInteger = std::uint64_t(1) << 53;
// Digits are gathered while one more still fits into 64 bits.
constexpr std::uint64_t DigitsLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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

// A number as StrToReal takes it apart.
struct DecimalText {
    const char* Mantissa = nullptr; // digits and point, without the sign
    const char* End = nullptr;      // end of the whole text, exponent included
    std::uint64_t Digits = 0;       // the digits as an integer, while it stays exact
    bool DigitsCut = false;         // more digits than Digits holds
    bool AtLeastOne = false;        // a digit before the point is not 0
    int FractionDigits = 0;         // digits after the point
    int Exponent = 0;
};

void TakeDigit(DecimalText& number, char c) {
    if (number.Digits < DigitsLimit)
        number.Digits = number.Digits * 10 + std::uint64_t(c - '0');
    else
        number.DigitsCut = true;
}

// Reads the digits and the point; false when there is no digit at all.
bool ParseMantissa(const char*& p, const char* end, DecimalText& number) {
    const char* first = p;
    for (; p < end && IsDigit(*p); ++p)
        TakeDigit(number, *p);
    number.AtLeastOne = number.Digits != 0;
    bool digits = p != first;
    if (p < end && *p == '.') {
        first = ++p;
        for (; p < end && IsDigit(*p); ++p)
            TakeDigit(number, *p);
        number.FractionDigits = int(p - first);
        digits = digits || p != first;
    }
    return digits;
}

// Reads an exponent, if there is one; false when it is malformed or out of range.
bool ParseExponent(const char*& p, const char* end, DecimalText& number) {
    if (p == end || (*p != 'E' && *p != 'e')) return true;
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || !IsDigit(*p)) return false;
    int value = 0;
    for (; p < end && IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > MaxExponent) return false;
    }
    number.Exponent = negative ? -value : value;
    return true;
}

double Convert(const DecimalText& number) {
    if (number.Digits == 0) return 0.0;
    const int power = number.Exponent - number.FractionDigits;
    if (!number.DigitsCut && number.Digits <= MaxExactInteger && power >= -MaxExactPower &&
        power <= MaxExactPower) {
        const auto digits = double(number.Digits);
        return power < 0 ? digits / ExactPowersOfTen[-power] : digits * ExactPowersOfTen[power];
    }
    // Long or far-scaled numbers: the library conversion, exact and locale-independent.
    double value = 0;
    const auto error = std::from_chars(number.Mantissa, number.End, value).ec;
    // Out of range: with the exponent limited, only a number of at least one can be too large.
    if (error == std::errc::result_out_of_range)
        return number.AtLeastOne ? std::numeric_limits<double>::max() : 0.0;
    return value;
}

} // namespace

double StrToReal(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    DecimalText number;
    number.Mantissa = p;
    if (!ParseMantissa(p, end, number) || !ParseExponent(p, end, number) || p != end)
        return NotANumber;
    number.End = end;
    const double magnitude = Convert(number);
    return negative ? -magnitude : magnitude;
}

TGroupReader::TGroupReader() : Buffer(new char[GroupReaderBufferSize]) {}

TGroupReader::~TGroupReader() {
    Close();
}

bool TGroupReader::Open(const char* path) {
    Close();
    File = ::open(path, O_RDONLY | O_CLOEXEC);
    if (File < 0) return false;
    Exhausted = false;
    ReadFailed = false;
    EndOfInput = false;
    RawLine = TLineText();
    return true;
}

void TGroupReader::Close() {
    if (File >= 0) ::close(File);
    File = -1;
    Position = 0;
    Filled = 0;
    Exhausted = true;
}

// Fetches the next part of the file into the buffer, once everything before it has been read.
// A read error counts as the end of the input.
bool TGroupReader::Refill() {
    if (Exhausted) return false;
    ssize_t got;
    do {
        got = ::read(File, Buffer.get(), GroupReaderBufferSize);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        ReadFailed = got < 0;
        Exhausted = true;
        Position = Filled = 0;
        return false;
    }
    Position = 0;
    Filled = std::size_t(got);
    return true;
}

// True when nothing but a Ctrl-Z, or nothing at all, is left. A Ctrl-Z is never consumed, so
// every later read meets it again.
bool TGroupReader::AtEnd() {
    if (Position == Filled && !Refill()) return true;
    if (Buffer[Position] == CtrlZ) Exhausted = true;
    return Exhausted;
}

// Reads the next line into RawLine and, without its blanks, into stripped, in one pass over
// its bytes; past the kept characters the rest of the line is only looked through.
void TGroupReader::ReadRawLine(TLineText& stripped) {
    std::size_t length = 0;
    char* raw = RawLine.Text;
    char* out = stripped.Text;
    while (Position < Filled || Refill()) {
        const char* p = Buffer.get() + Position;
        const char* end = Buffer.get() + Filled;
        const char* keepEnd =
            p + std::min(std::size_t(end - p), std::size_t(MaxLineLength) - length);
        for (; p < keepEnd; ++p) {
            const char c = *p;
            if (static_cast<unsigned char>(c) <= static_cast<unsigned char>(CtrlZ) &&
                IsLineBreak(c))
                break;
            raw[length++] = c;
            *out = c;
            out += c != Blank;
        }
        if (p == keepEnd) p = FindLineBreak(p, end);
        Position = std::size_t(p - Buffer.get());
        if (p == end) continue; // the line goes on in the next part of the file
        const char ending = *p;
        if (ending == CtrlZ) {
            Exhausted = true;
            break;
        }
        ++Position;
        if (ending == CarriageReturn && (Position < Filled || Refill()) &&
            Buffer[Position] == LineFeed)
            ++Position;
        break;
    }
    RawLine.Length = std::uint8_t(length);
    stripped.Length = std::uint8_t(out - stripped.Text);
}

void TGroupReader::ReadDxfLine(std::int16_t& state, TLineText& result) {
    ReadRawLine(result);
    EndOfInput = ReadFailed || AtEnd();
    if (EndOfInput) {
        state = StoppedState;
        RemoveBlanks(EndOfInputText, result);
    }
}

void TGroupReader::ReadPair(std::int16_t& state) {
    ReadDxfLine(state, CodeText);
    ReadDxfLine(state, ValueText);
    GroupCode = StrToReal(CodeText.View());
    GroupValue = StrToReal(ValueText.View());
}
