#include "dxf/decimal_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

constexpr double NotANumber = -1;
constexpr int MaxExponent = 63;

// Decimal powers that a double holds exactly: a mantissa below 2^53 multiplied or divided by one
// of them is rounded once, so the result is the correctly rounded value.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPower = 22;
// Up to 15 digits are below 2^53 whatever they are.
constexpr int MaxPlainDigits = 15;
constexpr std::uint64_t MaxExactInteger = std::uint64_t(1) << 53;
// Digits are gathered while one more still fits into 64 bits.
constexpr std::uint64_t DigitsLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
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

// The usual number of a DXF file, digits with a point and no exponent and few enough digits to
// be held exactly: its value is one correctly rounded division. False for anything else.
bool PlainDecimal(std::string_view text, double& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* first = p;
    std::uint64_t digits = 0;
    for (; p < end && unsigned(*p - '0') < 10; ++p)
        digits = digits * 10 + unsigned(*p - '0');
    int count = int(p - first);
    int fraction = 0;
    if (p < end && *p == '.') {
        const char* point = ++p;
        for (; p < end && unsigned(*p - '0') < 10; ++p)
            digits = digits * 10 + unsigned(*p - '0');
        fraction = int(p - point);
        count += fraction;
    }
    if (p != end || count == 0 || count > MaxPlainDigits) return false;
    value = fraction ? double(digits) / ExactPowersOfTen[fraction] : double(digits);
    if (negative) value = -value;
    return true;
}

} // namespace

double StrToReal(std::string_view text) {
    double plain;
    if (PlainDecimal(text, plain)) return plain;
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
