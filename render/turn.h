// The cosine and sine of the angle asked for last, kept for the next question: a text turns all
// its glyphs, an insertion all its points and an arc all its vertices by one angle.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

class TTurn {
  public:
    void Of(double radians, double& cosine, double& sine) const {
        // The same bits, not only an equal value: the sine of -0 is -0.
        const auto bits = std::bit_cast<std::uint64_t>(radians);
        if (!Known || bits != Bits) {
            Cosine = std::cos(radians);
            Sine = std::sin(radians);
            Bits = bits;
            Known = true;
        }
        cosine = Cosine;
        sine = Sine;
    }

  private:
    mutable bool Known = false;
    mutable std::uint64_t Bits = 0;
    mutable double Cosine = 1;
    mutable double Sine = 0;
};
