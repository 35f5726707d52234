#pragma once
// The print-style and page-setup pages that both settings sheets hold between their own
// pages; the page setup reads its header and footer tabs with its own controls on OK.
class CMyPropertySheet;
class CPrintInfos;

void AddPrintSettingsPages(CMyPropertySheet& sheet, CPrintInfos& settings);
