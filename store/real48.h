// The 6-byte real that the stored records carry: the values are computed as double and kept in
// this form only inside records, so that the records have their fixed sizes.
//
// Byte 0 is the exponent, biased by 129, with 0 meaning the value zero. Bytes 1 ... 5 hold the 39
// fraction bits below an implied leading 1, least significant byte first, and the sign in the top
// bit of byte 5: value = (-1)^s * 2^(e - 129) * 1.f.
#pragma once

#include <cstdint>

struct Real48 {
    std::uint8_t Bytes[6] = {};

    constexpr Real48() = default;
    // Rounds to the nearest (ties to even). A magnitude beyond the largest value gives the largest
    // value of that sign (infinity too); one below the smallest gives 0, and so does NaN.
    Real48(double value) : Real48(FromDouble(value)) {}
    operator double() const { return ToDouble(); }

    static Real48 FromDouble(double value);
    // Exact: every 6-byte real is a double.
    double ToDouble() const;
};

static_assert(sizeof(Real48) == 6 && alignof(Real48) == 1);
