// The file, settings and tool commands of the main frame: handlers and update rules.
#include "app/MainFrame.h"

void CMainFrame::RegisterFileCommands() {}
