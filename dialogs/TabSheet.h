#pragma once
// A tab control that hosts up to three child dialogs as pages.
#include "platform/WinTypes.h"

#include <QTabWidget>

class QDialog;

class CTabSheet : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 3;
    explicit CTabSheet(QWidget* parent = nullptr);

    // Stores the page at the next index; a fourth page is not added (FALSE).
    BOOL AddPage(const CString& title, QDialog* page, int templateId);
    // Creates the tabs and shows the first page.
    void Show();
    int GetPageCount() const { return m_nNumOfPages; }
    int GetCurSel() const { return m_nCurrentPage; }
    QDialog* GetPage(int i) const { return (i >= 0 && i < m_nNumOfPages) ? m_pPages[i] : nullptr; }

private:
    CString m_Titles[kMaxPages];
    int m_IDD[kMaxPages] = {0, 0, 0};
    QDialog* m_pPages[kMaxPages] = {nullptr, nullptr, nullptr};
    int m_nNumOfPages = 0;
    int m_nCurrentPage = 0;
};
