// Kept apart from the frame's command files: the page-setup header declares its own
// copy of the page's private message.
#include "app/PrintSettingsPages.h"

#include "dialogs/MyPropertySheet.h"
#include "print/pages/PrintSetDlg.h"
#include "print/pages/PrintStyleDlg.h"

void AddPrintSettingsPages(CMyPropertySheet& sheet, CPrintInfos& settings) {
    sheet.AddPage(new CPrintStyleDlg(&settings));
    auto* setup = new CPrintSetDlg(&settings);
    sheet.AddPage(setup, [setup] {
        if (setup->HeaderTab()) setup->HeaderTab()->UpdateData(true);
        if (setup->FootTab()) setup->FootTab()->UpdateData(true);
        setup->UpdateData(true);
    });
}
