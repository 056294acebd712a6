/*
 * Converts between double and the 6-byte form by moving bit fields, with no floating-point
 * arithmetic. Both directions rebias the exponent and shift the fraction by the 13 bits a double
 * has extra; only FromDouble can lose anything, so the rounding and range handling sit there. For
 * example, 1.0 has the double exponent 1023, which becomes byte 129 with a zero fraction.
 */
#include "store/real48.h"

#include <bit>

namespace {

constexpr int ExponentBias = 129;
constexpr int SmallestExponentByte = 1; // 0 is reserved for zero
constexpr int LargestExponentByte = 255;
constexpr int FractionBits = 39;
constexpr std::uint64_t FractionMask = (std::uint64_t(1) << FractionBits) - 1;
constexpr int FractionBytes = 5;
constexpr std::uint8_t SignBit = 0x80;

// The layout of a double.
constexpr int DoubleFractionBits = 52;
constexpr int DoubleSignShift = 63;
constexpr int DoubleExponentBias = 1023;
constexpr std::uint64_t DoubleExponentMask = 0x7FF;
constexpr std::uint64_t DoubleFractionMask = (std::uint64_t(1) << DoubleFractionBits) - 1;
constexpr int DroppedBits = DoubleFractionBits - FractionBits;
constexpr std::uint64_t DroppedMask = (std::uint64_t(1) << DroppedBits) - 1;
constexpr std::uint64_t HalfOfDropped = std::uint64_t(1) << (DroppedBits - 1);

// Checks nothing: exponentByte must already fit a byte, and fraction must stay within
// FractionMask, since its bit 39 would land on the sign bit.
Real48 Pack(bool negative, int exponentByte, std::uint64_t fraction) {
    Real48 r;
    r.Bytes[0] = std::uint8_t(exponentByte);
    for (int i = 0; i < FractionBytes; ++i)
        r.Bytes[1 + i] = std::uint8_t(fraction >> (8 * i));
    if (negative) r.Bytes[FractionBytes] |= SignBit;
    return r;
}

Real48 Largest(bool negative) {
    return Pack(negative, LargestExponentByte, FractionMask);
}

} // namespace

Real48 Real48::FromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> DoubleSignShift) != 0;
    const auto biased = int((bits >> DoubleFractionBits) & DoubleExponentMask);
    if (biased == int(DoubleExponentMask)) // infinity or NaN
        return (bits & DoubleFractionMask) != 0 ? Real48() : Largest(negative);
    if (biased == 0) return Real48(); // zero, or a subnormal far below our range

    int exponentByte = biased - DoubleExponentBias + ExponentBias;
    const std::uint64_t fullFraction = bits & DoubleFractionMask;
    std::uint64_t fraction = fullFraction >> DroppedBits;
    const std::uint64_t dropped = fullFraction & DroppedMask;
    // The 13 dropped bits are compared with 4096: at exactly that, an odd fraction goes up and an
    // even one stays.
    if (dropped > HalfOfDropped || (dropped == HalfOfDropped && (fraction & 1) != 0)) ++fraction;
    if (fraction > FractionMask) { // rounded up to the next power of two
        fraction = 0;
        ++exponentByte;
    }
    // Tested after rounding, because the carry can lift exponent 0 to a valid 1, or 255 to an
    // overflowing 256.
    if (exponentByte < SmallestExponentByte) return Real48();
    if (exponentByte > LargestExponentByte) return Largest(negative);
    return Pack(negative, exponentByte, fraction);
}

double Real48::ToDouble() const {
    // The other bytes are ignored here, so a set sign bit still gives positive zero.
    if (Bytes[0] == 0) return 0.0;
    std::uint64_t fraction = 0;
    for (int i = FractionBytes - 1; i >= 0; --i)
        fraction = (fraction << 8) | Bytes[1 + i];
    const bool negative = (fraction >> FractionBits) != 0;
    // Left in place, the sign at bit 39 would be shifted to bit 52, the lowest exponent bit.
    fraction &= FractionMask;
    // Every exponent of ours is a normal double exponent, so the bits carry over unchanged.
    const auto biased = std::uint64_t(int(Bytes[0]) - ExponentBias + DoubleExponentBias);
    const std::uint64_t bits = (std::uint64_t(negative) << DoubleSignShift) |
                               (biased << DoubleFractionBits) | (fraction << DroppedBits);
    return std::bit_cast<double>(bits);
}
