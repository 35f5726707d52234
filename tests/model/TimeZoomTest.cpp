// The shared time-zoom rules: the visible-sample count and the n/256 zoom limit.
#include "model/TimeZoom.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(TimeZoom, VisibleSampleCount) {
    struct Case { int count; float zoom; int visible; };
    const Case cases[] = {
        {1024, 1.0f, 1024}, {1024, 2.0f, 512}, {1024, 3.0f, 341},  // truncated
        {1024, 0.5f, 1024},                                        // never more than count
        {1024, 0.0f, 0}, {1024, -1.0f, 0}, {1024, NAN, 0},          // no zoom, no samples
        {0, 1.0f, 0}, {-5, 1.0f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VisibleSampleCount(c.count, c.zoom), c.visible) << c.count << " " << c.zoom;
}

TEST(TimeZoom, LimitAndClamp) {
    EXPECT_FLOAT_EQ(TimeZoomLimit(1024), 4.0f);
    EXPECT_FLOAT_EQ(TimeZoomLimit(4096), 16.0f);
    EXPECT_FLOAT_EQ(TimeZoomLimit(128), 1.0f);  // short records cannot be zoomed
    struct Case { float zoom; int n; float clamped; };
    const Case cases[] = {{2.5f, 1024, 2.5f}, {9.0f, 1024, 4.0f}, {0.5f, 1024, 1.0f}, {NAN, 1024, 1.0f}, {3.0f, 200, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ClampTimeZoom(c.zoom, c.n), c.clamped) << c.zoom << " " << c.n;
}
