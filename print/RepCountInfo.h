#pragma once
// The count-information report: a word-processor table of one row per ticked pile of a
// report page (number, pile number, optional dates, length, diameter, grade, wave speed,
// conclusion, class, remark), from the template of layout A or B. It has no page of its
// own: it reads a summary of each data file and hands the rows to the writer.
#include "export/WordReportSources.h"
#include "print/ReportBuilder.h"

#include <QDateTime>
#include <vector>

class ReportFileList;

// The summary of one data file.
struct CountInfoItem {
    CString pileNumber;
    CString conclusion;
    QDateTime testDate;
    QDateTime buildDate;
    float length = 0.0f;
    float diameter = 0.0f;
    float baseSize = 0.0f;  // the first dimension of the enlarged base
    std::int32_t waveSpeed = 0;
    CString pileClass;
    std::int32_t gradeIndex = 0;
    CString remark;
    std::int32_t shape = 0;  // 0 round, 1 square, other
    float secondSize = 0.0f;
    float baseSecondSize = 0.0f;
};

using CountInfoRow = WordCountInfoRow;

class CRepCountInfo : public CReportBuilder {
public:
    CRepCountInfo(ReportHost& host, const ReportFileList* files, int layout);

    void CollectItems() override;
    // The document, opened with the desktop's handler.
    void ExportWord() override;
    // The document itself: its path (outputPath, or a new name in the work folder), or
    // empty after the message that said why none was written.
    CString WriteWordDocument(const CString& outputPath = CString());

    // The summary of a data file of any version, read through the program's checked
    // reader. Raises CFileException naming the file when it cannot be read.
    static void ReadFileInfo(CountInfoItem& item, const CString& path);
    // One row per item, in order.
    void FormatRows(std::vector<CountInfoRow>& rows) const;

    std::vector<CountInfoItem>& Items() { return m_Items; }
    int Layout() const { return m_Layout; }

private:
    std::vector<CountInfoItem> m_Items;
    const ReportFileList* m_pFiles;
    int m_Layout;
};
