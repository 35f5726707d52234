#pragma once
// The About box (dialog 100): the application icon, the product name, the version
// line, the maker's lines and the web link.
#include "platform/WinTypes.h"

#include <QDialog>

class CHyperLink;
class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const CString& version, QWidget* parent = nullptr);
    int DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }
    CHyperLink* Link() const { return m_pLink; }

    // The address shown and opened by the link.
    static const char* const kWebAddress;

private:
    void OnInitDialog();
    CString m_strVersion;
    CHyperLink* m_pLink = nullptr;
};

// The application's icon (128), drawn by the program.
QIcon ApplicationIcon();
