/*
 * Opens a report template as a document, sets its page geometry, headers, footers and page-number
 * fields, and saves it under a free file name. NewFromTemplate has to succeed first: it fills
 * m_pDoc, and WriteHeaderFooter and the saving methods do nothing without an open document.
 * ApplyPageSetup also leaves the usable width and height in points, which the project writer reads
 * afterwards. Failures to open or save go through Fail, which keeps the text for LastMessage and
 * shows it. GetWordOffice hands out one shared object, so a new document replaces the previous one
 * for all its users.
 */
#include "export/WordOffice.h"

#include "model/PrintInfos.h"
#include "platform/PromptService.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

CString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Position 1 is centred and 2 is right; 0 and any other value fall back to left.
WordAlign AlignOf(int position) { return position == 1 ? WordAlign::Center : position == 2 ? WordAlign::Right : WordAlign::Left; }

float MmToPoints(float mm) { return mm / 25.4f * 72.0f; }

}  // namespace

// Example: PageFormat 4, StartPage 3 and five pages give the runs 第, the page field showing 3, 页,
// 共, a sum field showing 5 + 3 - 1 = 7, and 页. A StartPage below 1 counts as 1, as it does in
// WriteHeaderFooter.
std::vector<WordRun> PageNumberRuns(const CPrintInfos& s, int pageCount) {
    CString prefix, suffix;
    switch (s.PageFormat) {
    case 1: prefix = suffix = "."; break;
    case 2: prefix = suffix = "-"; break;
    case 3:
    case 4:
        prefix = U("第");
        suffix = U("页");
        break;
    default: break;
    }
    std::vector<WordRun> runs;
    if (!prefix.isEmpty()) runs.push_back(WordRun::Plain(prefix));
    // The page number counts from StartPage through the sections' numbering, so every
    // reader shows it on every page; the word processor computes the field as it lays out.
    runs.push_back(WordRun::Simple("PAGE \\* Arabic", QString::number(std::max(1, s.StartPage))));
    if (!suffix.isEmpty()) runs.push_back(WordRun::Plain(suffix));
    if (s.PageFormat == 4) {
        runs.push_back(WordRun::Plain(U("共")));
        // The page count does not follow the numbering's start: a formula field adds
        // StartPage - 1 to it, showing the count of this document until recomputed.
        if (s.StartPage <= 1)
            runs.push_back(WordRun::Simple("NUMPAGES", QString::number(pageCount)));
        else
            runs.push_back(WordRun::Sum("NUMPAGES \\* Arabic", s.StartPage - 1, QString::number(pageCount + s.StartPage - 1)));
        runs.push_back(WordRun::Plain(U("页")));
    }
    return runs;
}

CWordOffice::CWordOffice() = default;
CWordOffice::~CWordOffice() = default;

CWordOffice& GetWordOffice() {
    static CWordOffice office;
    return office;
}

CString CWordOffice::TemplateName(WordTemplate which) {
    switch (which) {
    case WordTemplate::CountInfoA: return "CountInfoReportA.dotx";
    case WordTemplate::CountInfoB: return "CountInfoReportB.dotx";
    case WordTemplate::Project: return "ProjectReport.dotx";
    case WordTemplate::Single: return "SingleBoltReport.dotx";
    case WordTemplate::SingleEnglish: return "SingleBoltReportE.dotx";
    }
    return CString();
}

bool CWordOffice::TemplateExists(WordTemplate which, const CString& folder) {
    const CString name = TemplateName(which);
    // isFile also turns down a folder that happens to carry the template's name.
    if (QFileInfo(QDir(folder).filePath(name)).isFile()) return true;
    CString cn = name + U("模板文件不存在!"), en;
    switch (which) {
    case WordTemplate::CountInfoA:
    case WordTemplate::CountInfoB: en = name + "Template file does't exist!"; break;
    case WordTemplate::Project:
        cn = name + U(" 模板文件不存在!");
        en = name + " template file does't exist!";
        break;
    default: en = name + " template file does't exist!"; break;
    }
    ShowOwnBox(cn, U("提示"), en, U("提示"));
    return false;
}

void CWordOffice::Fail(const CString& text) {
    m_LastMessage = text;
    Prompts().PlainMessageBox(text, AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
}

// The former document is destroyed here, so references taken from Document() before this call
// dangle. On failure the reason is read from the new document before reset drops it, and
// HasDocument is false afterwards.
bool CWordOffice::NewFromTemplate(const CString& templatePath) {
    m_LastMessage.clear();
    m_TemplatePath = templatePath;
    m_pDoc = std::make_unique<WordDocument>();
    if (!m_pDoc->Open(templatePath)) {
        Fail(U("Document获取失败!\n") + m_pDoc->LastError());
        m_pDoc.reset();
        return false;
    }
    return true;
}

// With margins of 20 mm all round and neither header nor footer, the width is 170 mm or about
// 481.9 points, and the height 257 mm or 728.5 points less 2, so about 726.5. Both are set even
// when no document is open.
void CWordOffice::ApplyPageSetup(const CPrintInfos& s) {
    WordPageSetup page;
    page.leftMm = s.MarginLeft;
    page.topMm = s.MarginUp;
    page.rightMm = s.MarginRight;
    page.bottomMm = s.MarginDown;
    m_UsableWidth = MmToPoints(float(210 - s.MarginRight - s.MarginLeft));
    float heightMm = float(297 - s.MarginDown - s.MarginUp);
    if (s.PrintHeader) {
        page.headerMm = s.HeaderHeight;
        heightMm -= float(s.HeaderHeight);
    }
    // Footer text and page number share one footer, so its height is taken off once, even when
    // just the page number is printed.
    if (s.PrintFooter || s.PrintPage) {
        page.footerMm = s.FooterHeight;
        heightMm -= float(s.FooterHeight);
    }
    m_UsableHeight = MmToPoints(heightMm) - 2.0f;
    if (HasDocument()) m_pDoc->SetPageSetup(page);
}

bool CWordOffice::WantsHeaderFooter(const CPrintInfos& s) {
    return (s.PrintHeader && !s.HeaderContent.isEmpty()) || (s.PrintFooter && !s.FooterContent.isEmpty()) || s.PrintPage;
}

void CWordOffice::WriteHeaderFooter(const CPrintInfos& s, int pageCount) {
    if (!HasDocument()) return;
    if (s.PrintHeader) {
        WordParagraph header;
        header.align = AlignOf(s.HeaderPosition);
        header.font = s.HeaderFont;
        header.runs.push_back(WordRun::Plain(s.HeaderContent));
        m_pDoc->SetHeader(header);
    }
    if (s.PrintFooter || s.PrintPage) {
        WordParagraph footer;
        footer.font = s.FooterFont;
        const bool text = s.PrintFooter && !s.FooterContent.isEmpty();
        // With footer text the page number follows it in the footer's alignment; alone it
        // takes the page-number position.
        footer.align = AlignOf(text ? s.FooterPosition : s.PagePosition);
        if (text) footer.runs.push_back(WordRun::Plain(s.FooterContent));
        if (s.PrintPage) {
            for (const WordRun& r : PageNumberRuns(s, pageCount)) footer.runs.push_back(r);
            // The numbering starts at the same value that PageNumberRuns put into the page field
            // as its shown text.
            m_pDoc->SetPageNumberStart(std::max(1, s.StartPage));
        }
        m_pDoc->SetFooter(footer);
    }
}

CString CWordOffice::UniqueOutputPath(const CString& folder, const CString& stem) {
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const CString path = dir.filePath(QString("%1-%2.docx").arg(stem).arg(n));
        // exists follows links and is false for a link whose target is gone, hence the second
        // test. The lowest free number wins: with 1 and 3 taken, the result ends in -2.docx.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return path;
    }
}

bool CWordOffice::EnsureTempFolder(const CString& folder) { return QDir().mkpath(folder); }

CString CWordOffice::SaveOutput(const CString& folder, const CString& stem) {
    if (!HasDocument()) return CString();
    if (!EnsureTempFolder(folder)) {
        Fail(U("文档保存失败!\n") + folder + ": cannot create the folder");
        return CString();
    }
    const CString path = UniqueOutputPath(folder, stem);
    // SaveDocument has already shown the reason, so the empty path only has to signal the failure.
    return SaveDocument(path) ? path : CString();
}

bool CWordOffice::SaveDocument(const CString& path) {
    if (!HasDocument()) return false;
    if (!m_pDoc->Save(path)) {
        Fail(U("文档保存失败!\n") + m_pDoc->LastError());
        return false;
    }
    return true;
}
