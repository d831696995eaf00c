// What the number texts need of the extended arithmetic beyond its public
// operations.
#pragma once

#include "orbilo/extended.h"

#include <cstdint>

namespace orbilo::detail {

// (sig + extra / 2^64) * 2^(exponent - 16383 - 63), rounded once to the
// nearest extended value, ties to even: a subnormal or zero below the range,
// infinity above it. sig may be zero or lack its top bit.
Extended RoundToExtended(bool negative, std::int64_t exponent, std::uint64_t sig,
                         std::uint64_t extra);

}  // namespace orbilo::detail
