// The count-information document: the title and project-name bookmarks, one appended row
// per pile in the template's first table, the column headers of the report language with
// the optional columns removed, and for layout B the two signature bookmarks.
#include "export/WordOffice.h"
#include "export/WordReportSources.h"
#include "model/PrintInfos.h"

#include <QFileInfo>

namespace {

CString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kColumns = 11;

}  // namespace

bool CWordOffice::WriteCountInfoReport(WordCountInfoSource& source, const CPrintInfos& settings, int layout) {
    if (!HasDocument()) return false;
    WordDocument& doc = *m_pDoc;
    // Everything the writer addresses must be there before anything is written.
    QStringList bookmarks{"Title", "ProjectName"};
    if (layout == 1) bookmarks << "Man_1" << "Man_2";
    CString missing;
    for (const QString& b : bookmarks)
        if (!doc.HasBookmark(b)) missing = U("书签") + b;
    const WordTable table = doc.Table(1);
    if (missing.isEmpty() && (!table || doc.CellCount(table, 1) != kColumns))
        missing = U("第一个表格(首行11列)");
    if (!missing.isEmpty()) {
        Fail(U("模板文件缺少") + missing + ": " + QFileInfo(m_TemplatePath).fileName());
        return false;
    }

    const bool english = settings.Language != 0;
    doc.SetBookmarkText("Title", english ? CString("CountInfo Report") : U("低应变反射波法检测结果汇总表"));
    doc.SetBookmarkText("ProjectName", (english ? CString("Project Name:") : U("工程名称：")) + source.ProjectName());
    for (const WordCountInfoRow& row : source.Rows()) {
        const int r = doc.AppendRow(table);
        for (int i = 1; i <= kColumns; ++i) doc.SetCellText(doc.Cell(table, r, i), row[size_t(i - 1)]);
    }
    WriteCountInfoTable(table, settings, layout);
    doc.SetAutoFit(table, WordAutoFit::Window);
    return true;
}

void CWordOffice::WriteCountInfoTable(const WordTable& table, const CPrintInfos& s, int layout) {
    WordDocument& doc = *m_pDoc;
    const bool english = s.Language != 0;
    const bool kuoDi = s.ProKuoDi != 0;
    if (english) {
        const CString headers[kColumns] = {"Number", "Pile Number", "DetectDate", "ConstructDate", "Length(m)",
                                           kuoDi ? "Diameter/Expand\n(mm)" : "Diameter(mm)", "Strength", "Velocity\n(m/s)",
                                           "Integrity ", "Type", "Remark"};
        for (int i = 1; i <= kColumns; ++i) doc.SetCellText(doc.Cell(table, 1, i), headers[i - 1]);
    } else {
        doc.SetCellText(doc.Cell(table, 1, 6), kuoDi ? U("桩径/扩底(mm)") : U("桩径(mm)"));
    }
    // Right to left, so the numbers of the columns still to go stay valid.
    if (s.ProReportRemark == 0) doc.DeleteColumn(table, 11);
    if (s.ProTongdengji == 0) doc.DeleteColumn(table, 7);
    if (s.ProWorkDate == 0) doc.DeleteColumn(table, 4);
    if (s.ProTestDate == 0) doc.DeleteColumn(table, 3);
    if (layout == 1) {
        doc.SetBookmarkText("Man_1", english ? CString("DetecteMan:") : U("检测人："));
        doc.SetBookmarkText("Man_2", english ? CString("Assessor:") : U("审核人："));
    }
}
