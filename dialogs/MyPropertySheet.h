#pragma once
// The program's settings sheet: instead of tabs, a list of its pages at the left and a
// gradient caption band with the chosen page's title and icon above the page. A page's
// window is created the first time it is chosen; OK applies only the pages that were
// created, in list order, so that the settings of a page never opened stay as they were.
// The Apply button is hidden.
#include "platform/Colors.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QIcon>
#include <functional>
#include <vector>

class CDialogExt;
class QListWidget;
class QPushButton;

class CMyPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CMyPropertySheet(const CString& caption, QWidget* parent = nullptr);
    ~CMyPropertySheet() override;

    // Adds a page (the sheet takes it as a child); apply is what OK does for it once its
    // window exists (none: the page reads its controls). The row shows the page's caption.
    void AddPage(CDialogExt* page, std::function<void()> apply = {});
    // One entry of the page icons; the row of page i shows icon i.
    void AddIcon(const QIcon& icon);

    int GetPageCount() const { return int(m_Pages.size()); }
    CDialogExt* GetPage(int index) const;
    bool IsPageCreated(int index) const;
    int CurrentPage() const { return m_nCurrentPage; }
    CString Title() const { return m_strTitle; }
    QListWidget* PageList() const { return m_pPageList; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* ApplyButton() const { return m_pApply; }
    CRect PageRect() const { return m_PageRect; }

    // The initialisation: layout, the list filled, the first page created. Runs once,
    // at the first showing (tests call it directly).
    void InitSheet();
    // A click on a row of the page list (-1: on no row, which changes nothing).
    void OnPageListClick(int row);
    // OK: every created page applied in list order, then the sheet closes with IDOK; when
    // a page cannot read a value, nothing is applied and the sheet stays on that page.
    void OnOK();

    // The row text of a page caption in the English interface.
    static CString EnglishCaption(const CString& caption);
    // Pixel n (from 0) of a row's bottom line of width w: white first, then the row-line
    // colour shading toward white.
    static COLORREF RowLinePixel(COLORREF base, int n, int w);

    static constexpr COLORREF kSelectedRow = RGB(0, 132, 255);
    static constexpr COLORREF kRowLine = RGB(0, 132, 255);
    static constexpr COLORREF kBand = RGB(92, 132, 255);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Page {
        CDialogExt* page;
        std::function<void()> apply;
    };
    void ActivatePage(int index);
    class RowDelegate;

    std::vector<Page> m_Pages;
    std::vector<QIcon> m_Icons;
    QListWidget* m_pPageList = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pApply = nullptr;
    int m_nCurrentPage = 0;
    CString m_strTitle;
    CRect m_PageRect;
    bool m_bInitDone = false;
};
