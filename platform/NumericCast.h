#pragma once
// Float-to-int conversions truncate toward zero as C casts do, but saturate at the
// int32 range and map NaN to 0, so that no undefined conversion can happen.
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t SaturatingTrunc(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
