/*
 * Collects the page dialogs first and turns them into tabs later: AddPage fills parallel arrays,
 * and Show must come after it, since the tabs are made there.
 */
#include "dialogs/TabSheet.h"

#include <QDialog>

CTabSheet::CTabSheet(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Qt reports -1 when no tab is left; the last valid page index is kept then.
        if (index >= 0) m_nCurrentPage = index;
    });
}

BOOL CTabSheet::AddPage(const CString& title, QDialog* page, int templateId) {
    if (m_nNumOfPages >= kMaxPages || !page) return FALSE;
    m_Titles[m_nNumOfPages] = title;
    m_pPages[m_nNumOfPages] = page;
    m_IDD[m_nNumOfPages] = templateId;
    ++m_nNumOfPages;
    return TRUE;
}

void CTabSheet::Show() {
    for (int i = 0; i < m_nNumOfPages; ++i) {
        // A page dialog becomes a child of the tab control.
        m_pPages[i]->setWindowFlags(Qt::Widget);
        addTab(m_pPages[i], m_Titles[i]);
    }
    m_nCurrentPage = 0;
    if (m_nNumOfPages > 0) setCurrentIndex(0);
}
