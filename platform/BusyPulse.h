#pragma once
// Long work on the interface thread (the folder scan of a large project) calls BusyPulse()
// as it goes; the application installs what keeps its window alive meanwhile (a pass of
// the event loop that repaints but takes no input). Without a handler a pulse does nothing.
#include <functional>

// The handler runs at most once per frame (about 15 ms), however often pulses come.
void SetBusyPulseHandler(std::function<void()> handler);
void BusyPulse();
