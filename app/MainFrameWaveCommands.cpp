// The wave editing and display commands of the main frame: handlers and update rules.
#include "app/MainFrame.h"

void CMainFrame::RegisterWaveCommands() {}
