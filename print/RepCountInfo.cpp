/*
 * Builds the count-information table as a word-processor document. WriteWordDocument opens the
 * template, lets CollectItems read the ticked files into m_Items, and gives the writer a source
 * whose rows FormatRows makes from those items. ExportWord then opens the saved document. A data
 * file that cannot be read costs only its own row, while a failure to open, fill or save the
 * document ends the work with an empty path.
 */
#include "print/RepCountInfo.h"

#include "export/WordOffice.h"
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "model/ProjectInfo.h"
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "print/ReportFileList.h"
#include "print/ReportHost.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The rows and the project's name as the writer takes them.
class CountInfoWordSource : public WordCountInfoSource {
public:
    // Holds a reference, so the report must outlive this source. Rows are formatted when the
    // writer asks for them, so the items have to be collected by then.
    explicit CountInfoWordSource(const CRepCountInfo& report) : m_report(report) {}
    std::vector<WordCountInfoRow> Rows() override {
        std::vector<WordCountInfoRow> rows;
        m_report.FormatRows(rows);
        return rows;
    }
    CString ProjectName() const override { return m_report.Document().m_Project.ProjectName; }

private:
    const CRepCountInfo& m_report;
};

CString DateText(const QDateTime& d) { return d.isValid() ? d.toString("yyyy-MM-dd") : CString(); }
CString F0(float v) { return CString::asprintf("%.0f", double(v)); }

}  // namespace

CRepCountInfo::CRepCountInfo(ReportHost& host, const ReportFileList* files, int layout)
    : CReportBuilder(host), m_pFiles(files), m_Layout(layout) {}

void CRepCountInfo::CollectItems() {
    m_Items.clear();
    std::vector<CFileException> unread;
    for (const CString& path : TickedFilePaths(m_pFiles)) {
        CountInfoItem item;
        // The item is stored only after a complete read, so a failed file leaves no half-filled
        // row. Failures are gathered and reported together after the loop.
        try {
            ReadFileInfo(item, path);
        } catch (const CFileException& e) {
            // A file that cannot be read is named; the table goes on with the others.
            unread.push_back(e);
            continue;
        }
        m_Items.push_back(item);
    }
    if (!unread.empty()) ReportFilesNotRead(unread);
}

void CRepCountInfo::ReadFileInfo(CountInfoItem& item, const CString& path) {
    // The program's checked reader, for a file of any version: what a file without a
    // saved analysis does not hold comes from its header, as the program shows it.
    CPileData pile;
    pile.LoadFile(path);
    item.pileNumber = pile.m_PileNumber;
    item.conclusion = pile.m_Description;
    item.testDate = pile.m_TestDate;
    item.buildDate = pile.m_BuildDate;
    item.length = pile.m_Length;
    item.diameter = pile.m_Diameter;
    item.baseSize = pile.m_BaseSize;
    item.waveSpeed = pile.m_WaveSpeed;
    item.pileClass = pile.m_ClassText;
    item.gradeIndex = pile.m_GradeIndex;
    item.remark = pile.m_Remarks;
    item.shape = pile.m_ShapeIndex;
    // Versions 1 and 1205 hold no second dimensions: 0.
    const bool noSecond = pile.m_Version == 1 || pile.m_Version == 1205;
    item.secondSize = noSecond ? 0.0f : pile.m_SecondSize;
    item.baseSecondSize = noSecond ? 0.0f : pile.m_SecondBaseSize;
}

// Appends to rows without clearing it and numbers the items from 1. Columns have fixed indexes, so
// a value that is switched off leaves its place unset instead of shifting the others.
void CRepCountInfo::FormatRows(std::vector<CountInfoRow>& rows) const {
    const CPrintInfos& s = Settings();
    int k = 0;
    for (const CountInfoItem& it : m_Items) {
        CountInfoRow row;
        row[0] = QString::number(++k);
        row[1] = it.pileNumber;
        if (s.ProTestDate == 1) row[2] = DateText(it.testDate);
        if (s.ProWorkDate == 1) row[3] = DateText(it.buildDate);
        row[4] = CString::asprintf("%.2f", double(it.length));
        // The size text follows the shape. With ProKuoDi at 1 the base comes after a slash: a
        // round pile of 800 on a base of 1200 gives "800/1200", a square one "400*500/600*700",
        // any other shape just "/1200". Otherwise the base is dropped, and other shapes leave the
        // column unset.
        if (s.ProKuoDi == 1) {
            if (it.shape == 0) row[5] = F0(it.diameter) + "/" + F0(it.baseSize);
            else if (it.shape == 1)
                row[5] = F0(it.diameter) + "*" + F0(it.secondSize) + "/" + F0(it.baseSize) + "*" + F0(it.baseSecondSize);
            else row[5] = "/" + F0(it.baseSize);
        } else {
            if (it.shape == 0) row[5] = F0(it.diameter);
            else if (it.shape == 1) row[5] = F0(it.diameter) + "*" + F0(it.secondSize);
        }
        // The index comes from the data file, so it is checked against the table's size; outside
        // it the grade stays unset.
        if (it.gradeIndex >= 0 && it.gradeIndex < kConcreteGradeCount) row[6] = ConcreteGradeNames[it.gradeIndex];
        row[7] = QString::number(it.waveSpeed);
        row[8] = it.conclusion;
        row[9] = it.pileClass;
        row[10] = it.remark;
        rows.push_back(row);
    }
}

CString CRepCountInfo::WriteWordDocument(const CString& outputPath) {
    const WordTemplate which = CWordOffice::CountInfoTemplate(m_Layout);
    const CString folder = Host().TemplateFolder();
    if (!CWordOffice::TemplateExists(which, folder)) return CString();
    CWordOffice& word = GetWordOffice();
    if (!word.NewFromTemplate(QDir(folder).filePath(CWordOffice::TemplateName(which)))) return CString();
    // Collecting replaces the current items. Without a file list, those already placed through
    // Items() are written.
    if (m_pFiles) CollectItems();
    CountInfoWordSource source(*this);
    if (!word.WriteCountInfoReport(source, Settings(), m_Layout)) return CString();
    if (!outputPath.isEmpty()) return word.SaveDocument(outputPath) ? outputPath : CString();
    return word.SaveOutput(Host().WorkFolder(), QFileInfo(CWordOffice::TemplateName(which)).completeBaseName());
}

void CRepCountInfo::ExportWord() {
    const CString path = WriteWordDocument();
    if (!path.isEmpty()) Host().OpenWithShell(path);
}
