/*
 * Keeps one handler and the time of its last run, and drops pulses that come too soon after it.
 */
#include "platform/BusyPulse.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::milliseconds(15);

std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}
Clock::time_point g_last;

}  // namespace

void SetBusyPulseHandler(std::function<void()> handler) {
    Handler() = std::move(handler);
    g_last = Clock::now();
}

void BusyPulse() {
    std::function<void()>& handler = Handler();
    if (!handler) return;
    const Clock::time_point now = Clock::now();
    if (now - g_last < kFrame) return;
    // Stamped before the call, so the interval counts from the handler's start.
    g_last = now;
    handler();
}
