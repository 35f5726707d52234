#pragma once
// The time-zoom rules that every drawing of a record shares, screen and report alike:
// how many samples a drawing shows, and how far the time axis may be stretched.
#include "platform/NumericCast.h"

#include <algorithm>

// n / 256 in float32: the largest time zoom of a record of n samples, and never below 1.
inline float TimeZoomLimit(int n) { return std::max(1.0f, float(n) * 0.00390625f); }

// A zoom read from a file or a setting brought into [1, TimeZoomLimit(n)]; NaN gives 1.
inline float ClampTimeZoom(float zoom, int n) {
    if (!(zoom >= 1.0f)) return 1.0f;
    return std::min(zoom, TimeZoomLimit(n));
}

// The samples a drawing shows of count samples at a time zoom: count / zoom truncated,
// never more than count; 0 when the zoom is not a positive number.
inline int VisibleSampleCount(int count, float zoom) {
    if (!(zoom > 0.0f) || count <= 0) return 0;
    return std::min(SaturatingTrunc(float(count) / zoom), count);
}
