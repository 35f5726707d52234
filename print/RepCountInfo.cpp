/*
 * Builds a summary table of the ticked pile files and writes it as a Word document. CollectItems
 * reads one item from each readable file, FormatRows turns the items into text cells under the
 * print settings, and WriteWordDocument hands those rows to the Word writer through a small source
 * object; ExportWord then opens the result. The items stay in m_Items between the steps, so
 * collecting has to come before formatting.
 */
#include "print/RepCountInfo.h"

#include "export/WordOffice.h"
#include "model/PrintInfos.h"
#include "model/ProjectInfo.h"
#include "model/StartupTables.h"
#include "model/StringHelpers.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "print/ReportFileList.h"
#include "print/ReportHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The rows and the project's name as the writer takes them.
class CountInfoWordSource : public WordCountInfoSource {
public:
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
    for (const CString& path : TickedFilePaths(m_pFiles)) {
        CountInfoItem item;
        if (ReadFileInfo(item, path)) m_Items.push_back(item);
    }
}

// Values go into a local item that is copied out only after the last check, so a false result
// leaves the caller's item untouched. Fields the table does not need are still read into text or
// skipped, because the next field is found only by moving past them.
bool CRepCountInfo::ReadFileInfo(CountInfoItem& item, const CString& path) {
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    BinaryReader in(&file);
    try {
        in.seek(10);
        const std::int32_t version = in.readInt32();
        if (!in.ok() || (version != 1205 && version != 1405 && version != 2001)) return false;
        in.seek(42);
        const std::int32_t offset = in.readInt32();
        // The offset is widened to 64 bits before 12 is added, so one near the 32-bit limit cannot
        // wrap round and pass the size test.
        if (!in.ok() || offset < 0 || qint64(offset) + 12 > in.size() || !in.seek(qint64(offset) + 12)) return false;
        CString text;
        CountInfoItem read;
        ReadLengthPrefixedString(in, read.pileNumber);
        ReadLengthPrefixedString(in, text);
        read.buildDate = ParseDateText(text);
        in.skip(1);
        ReadLengthPrefixedString(in, text);
        ReadLengthPrefixedString(in, text);
        read.testDate = ParseDateText(text);
        ReadLengthPrefixedString(in, text);
        ReadLengthPrefixedString(in, text);
        read.length = in.readFloat();
        read.waveSpeed = in.readInt32();
        ReadLengthPrefixedString(in, read.pileClass);
        read.gradeIndex = in.readInt32();
        read.shape = in.readInt32();
        in.skip(524);
        read.diameter = in.readFloat();
        read.baseSize = in.readFloat();
        in.skip(12);
        ReadLengthPrefixedString(in, text);
        ReadLengthPrefixedString(in, read.conclusion);
        ReadLengthPrefixedString(in, read.remark);
        // Versions 1405 and 2001 carry further fields after the remark; for 1205 the two second
        // sizes keep the defaults of CountInfoItem.
        if (version != 1205) {
            ReadLengthPrefixedString(in, text);
            in.skip(97);
            read.secondSize = in.readFloat();
            read.baseSecondSize = in.readFloat();
        }
        if (!in.ok()) return false;
        item = read;
        return true;
    } catch (const CFileException&) {
        return false;  // a text whose length runs past the file
    }
}

// Appends to rows without clearing them, numbering the items from 1 in m_Items order. A date
// switched off by its setting leaves its cell unset, so the later columns keep their positions.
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
        // With the base shown, shape 0 with diameter 800 and base 1200 reads 800/1200, and shape 1
        // with sides 400 and 500 over base sides 600 and 700 reads 400*500/600*700; another shape
        // gives just the base part.
        if (s.ProKuoDi == 1) {
            if (it.shape == 0) row[5] = F0(it.diameter) + "/" + F0(it.baseSize);
            else if (it.shape == 1)
                row[5] = F0(it.diameter) + "*" + F0(it.secondSize) + "/" + F0(it.baseSize) + "*" + F0(it.baseSecondSize);
            else row[5] = "/" + F0(it.baseSize);
        } else {
            if (it.shape == 0) row[5] = F0(it.diameter);
            else if (it.shape == 1) row[5] = F0(it.diameter) + "*" + F0(it.secondSize);
        }
        // The index comes straight from the data file, so it is checked before the table lookup.
        if (it.gradeIndex >= 0 && it.gradeIndex < kConcreteGradeCount) row[6] = ConcreteGradeNames[it.gradeIndex];
        row[7] = QString::number(it.waveSpeed);
        row[8] = it.conclusion;
        row[9] = it.pileClass;
        row[10] = it.remark;
        rows.push_back(row);
    }
}

// Each failing step returns an empty path, which ExportWord takes as nothing to open.
CString CRepCountInfo::WriteWordDocument(const CString& outputPath) {
    const WordTemplate which = CWordOffice::CountInfoTemplate(m_Layout);
    const CString folder = Host().TemplateFolder();
    if (!CWordOffice::TemplateExists(which, folder)) return CString();
    CWordOffice& word = GetWordOffice();
    if (!word.NewFromTemplate(QDir(folder).filePath(CWordOffice::TemplateName(which)))) return CString();
    // Without a file list nothing is collected here, and the rows come from whatever m_Items
    // already holds.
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
