#pragma once
// Float-to-int conversions truncate toward zero as C casts do, but saturate at the
// int32 range and map NaN to 0, so that no undefined conversion can happen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t SaturatingTrunc(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Integer marker and coordinate arithmetic is done in 64 bits and saturated at the int32
// range when it is stored, so that values from outside never overflow.
inline std::int32_t SaturatingInt(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
