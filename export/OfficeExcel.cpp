/*
 * Writes waveform workbooks through libxlsxwriter and reads existing ones through freexl, with one
 * object holding at most one of the two at a time. For writing, NewWorkbook comes first, then the
 * sheets, then ShowAndRelease, which alone puts the file at its target path; a workbook released
 * before that is thrown away. For reading, OpenWorkbook lists the sheets and SelectSheet must
 * succeed before GetCellText returns anything. Columns and rows count from 1 in the methods here
 * and are converted to the libraries' zero-based indices at each call.
 */
#include "export/OfficeExcel.h"

#include "model/PileWave.h"
#include "platform/CLocale.h"
#include "platform/PromptService.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <charconv>
#include <cstdio>
#include <freexl.h>
#include <xlsxwriter.h>

namespace {
// A workbook of waveform sheets is a few megabytes; the limit only bounds the read-back.
constexpr qint64 kMaxWorkbookBytes = qint64(1) << 31;

void Tell(const char* text) { Prompts().PlainMessageBox(CString::fromUtf8(text), AppMessageCaption(), MB_OK); }

// A text that is a number from its first to its last non-blank character, as a typed
// entry is taken by a spreadsheet (C-locale form, whatever the user's locale).
bool ParseWholeNumber(const CString& text, double& value) {
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty() || text.trimmed().size() != bytes.size()) return false;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars stops at the first character that does not fit, so the end must be compared too:
    // "1.50E-03" padded with blanks is a number, while "12ab" stops after 12 and stays text.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}
}  // namespace

struct OfficeExcel::ReadBook {
    const void* handle = nullptr;
};

OfficeExcel::OfficeExcel() = default;

OfficeExcel::~OfficeExcel() { Release(); }

// Returns the object to its idle state, whichever kind of workbook was open. NewWorkbook and
// OpenWorkbook both start here, so neither can leak the previous one.
void OfficeExcel::Release() {
    if (m_pWorkbook) {
        // A workbook never shown is discarded: libxlsxwriter only frees it by writing it,
        // so it goes to its work file, which is then removed.
        workbook_close(m_pWorkbook);
        m_pWorkbook = nullptr;
        QFile::remove(m_WorkPath);
    }
    m_pWorksheet = nullptr;
    // The formats belong to the workbook and were freed with it, so the pointers are only cleared.
    m_pTextFormat = m_pIntegerFormat = m_pExponentFormat = nullptr;
    if (m_pRead) {
        if (m_pRead->handle) freexl_close(m_pRead->handle);
        delete m_pRead;
        m_pRead = nullptr;
    }
    m_ReadSheet = -1;
}

bool OfficeExcel::NewWorkbook(const CString& path) {
    Release();
    m_SheetNames.clear();
    m_TargetPath = path;
    // The work file sits beside the target so that putting it in place is one rename.
    const QFileInfo target(path);
    // Opening the temporary file creates it under a unique name, which reserves the name and shows
    // early that the directory can be written.
    QTemporaryFile probe(target.absoluteDir().filePath(target.fileName() + ".XXXXXX"));
    if (path.isEmpty() || !probe.open()) {
        Tell("新建Excel文件失败!");
        return false;
    }
    m_WorkPath = probe.fileName();
    probe.close();
    // Without this the probe would delete the reserved file on return and free its name for
    // others.
    probe.setAutoRemove(false);
    lxw_workbook_options options{};
    // Cells stay in memory until the workbook is closed, so SetCellText may be called for rows in
    // any order; constant-memory mode would lose cells of rows already passed.
    options.constant_memory = LXW_FALSE;
    m_pWorkbook = workbook_new_opt(QFile::encodeName(m_WorkPath).constData(), &options);
    if (!m_pWorkbook) {
        QFile::remove(m_WorkPath);
        Tell("新建Excel文件失败!");
        return false;
    }
    m_pTextFormat = workbook_add_format(m_pWorkbook);
    m_pIntegerFormat = workbook_add_format(m_pWorkbook);
    m_pExponentFormat = workbook_add_format(m_pWorkbook);
    for (lxw_format* f : {m_pTextFormat, m_pIntegerFormat, m_pExponentFormat}) {
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
    }
    format_set_num_format(m_pIntegerFormat, "0");
    format_set_num_format(m_pExponentFormat, "0.00E+00");
    return true;
}

bool OfficeExcel::ShowAndRelease() {
    if (!m_pWorkbook) return false;
    if (m_SheetNames.empty()) {
        // A workbook holds at least one worksheet.
        workbook_add_worksheet(m_pWorkbook, "sheet1");
        m_SheetNames.push_back("sheet1");
    }
    const lxw_error error = workbook_close(m_pWorkbook);
    // workbook_close frees the workbook even when it reports an error, so the pointer goes at once
    // and Release cannot close it again. After a failure here the caller has to start over with
    // NewWorkbook.
    m_pWorkbook = nullptr;
    m_pWorksheet = nullptr;
    // The work file of libxlsxwriter is read back and written whole like every file the
    // program keeps: a new workbook gets the usual permissions, a replaced one keeps its
    // own, a file the user may not write stays, and no work file is left either way.
    QByteArray bytes;
    // An empty read-back counts as a failure, so an existing target is not replaced by an empty
    // file.
    const bool built = error == LXW_NO_ERROR &&
                       WholeFile::Read(m_WorkPath, kMaxWorkbookBytes, bytes, WholeFile::Links::Refuse).ok() &&
                       !bytes.isEmpty();
    QFile::remove(m_WorkPath);
    if (!built || !WholeFile::Write(m_TargetPath, bytes, WholeFile::Links::Follow).ok()) {
        Tell("保存Excel文件失败!");
        return false;
    }
    OpenWrittenFile(m_TargetPath);
    return true;
}

// The last record becomes the "AVG" sheet, so the caller must put the average at the end. Four
// records give "1-3", "2-3", "3-3" and "AVG"; a single record gives only "AVG".
void OfficeExcel::WritePileSheets(const std::vector<const CPileWave*>& records, [[maybe_unused]] const CString& baseName) {
    if (!m_pWorkbook) return;
    const int count = int(records.size());
    for (int j = 1; j <= count; ++j) {
        const CPileWave& r = *records[size_t(j - 1)];
        // The sheet is written under its final name: an .xlsx worksheet is named once.
        const CString name = j < count ? CLocale::FormatText("%d-%d", j, count - 1) : CString("AVG");
        // Limited to the shorter of the two velocity arrays, because WriteWaveSheet indexes them
        // without a check of its own. The up-going wave does not shorten the sheet: it is cut or
        // padded to n instead.
        const int n = std::min<int>(r.m_nSamples, int(std::min(r.m_pV1.size(), r.m_pV2.size())));
        std::vector<float> vup(r.m_pVup.begin(), r.m_pVup.end());
        vup.resize(size_t(std::max(n, 0)), 0.0f);  // no up-going wave: zeros
        WriteWaveSheet(r.m_pV1.data(), r.m_pV2.data(), vup.data(), std::max(n, 0), r.m_Dt, name);
    }
}

void OfficeExcel::WriteWaveSheet(const float* v1, const float* v2, const float* vup, int n, float dt,
                                 const CString& name) {
    if (!m_pWorkbook) return;
    m_pWorksheet = workbook_add_worksheet(m_pWorkbook, name.toUtf8().constData());
    if (!m_pWorksheet) return;
    m_SheetNames.push_back(name);
    for (int c = 1; c <= 4; ++c) SetColumnWidth(c, "14.25");
    // The heading row plus n data rows. It must be set before the first cell, because SetCellText
    // compares against it when choosing a format.
    m_CentredRows = n + 1;
    SetCellText(1, 1, QString::fromUtf8("时刻t(us)"));
    SetCellText(2, 1, "V1[t](m/s)");
    SetCellText(3, 1, "V2[t](m/s)");
    SetCellText(4, 1, "Vu[t](m/s)");
    for (int i = 0; i < n; ++i) {
        const float t = float(i) * dt;
        // SetCellText turns these texts back into numbers, so the cells hold the rounded values: a
        // time of 19.54 is stored as 20, and a velocity of 0.0123456 as 0.0123.
        SetCellText(1, i + 2, CLocale::FormatText("%-.0f", double(t)));
        SetCellText(2, i + 2, CLocale::FormatText("%-12.2E", double(v1[i])));
        SetCellText(3, i + 2, CLocale::FormatText("%-12.2E", double(v2[i])));
        SetCellText(4, i + 2, CLocale::FormatText("%-12.2E", double(vup[i])));
    }
}

lxw_format* OfficeExcel::FormatFor(bool number, bool exponent) {
    if (!number) return m_pTextFormat;
    return exponent ? m_pExponentFormat : m_pIntegerFormat;
}

void OfficeExcel::SetCellText(int column, int row, const CString& text) {
    if (!m_pWorksheet || column < 1 || row < 1) return;
    const bool centred = column <= 4 && row <= m_CentredRows;
    double value = 0.0;
    const bool number = ParseWholeNumber(text, value);
    const bool exponent = number && text.contains('E', Qt::CaseInsensitive);
    lxw_format* format = centred ? FormatFor(number, exponent) : nullptr;
    // Outside the centred block numbers in exponent form still get their format; anything else
    // there is written without one.
    if (!centred && exponent) format = m_pExponentFormat;
    if (number)
        worksheet_write_number(m_pWorksheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, format);
    else
        worksheet_write_string(m_pWorksheet, lxw_row_t(row - 1), lxw_col_t(column - 1), text.toUtf8().constData(),
                               format);
}

void OfficeExcel::SetColumnWidth(int column, const CString& width) {
    if (!m_pWorksheet || column < 1) return;
    worksheet_set_column(m_pWorksheet, lxw_col_t(column - 1), lxw_col_t(column - 1), CLocale::Atof(width.toLatin1()),
                         nullptr);
}

// Spreadsheet letters have no zero digit, hence the -1 on the first letter: column 26 is Z, 27 is
// AA (26 / 26 - 1 = 0), 52 is AZ. Two letters suffice for columns 1 to 702 (ZZ).
CString OfficeExcel::CellName(int column, int row) {
    const char second = char('A' + (column - 1) % 26);
    if (column < 27) return CLocale::FormatText("%c%d", second, row);
    return CLocale::FormatText("%c%c%d", char('A' + (column - 1) / 26 - 1), second, row);
}

bool OfficeExcel::OpenWorkbook(const CString& path) {
    Release();
    m_SheetNames.clear();
    m_pRead = new ReadBook;
    if (freexl_open(QFile::encodeName(path).constData(), &m_pRead->handle) != FREEXL_OK) {
        // A failed open may still leave a handle. It is closed and cleared here so that Release
        // does not close it a second time.
        if (m_pRead->handle) freexl_close(m_pRead->handle);
        m_pRead->handle = nullptr;
        Release();
        Tell("打开Excel文件失败!");
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(m_pRead->handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(m_pRead->handle, (unsigned short)i, &name);
        // A sheet without a readable name still gets an entry, because SelectSheet uses the
        // position in this list as freexl's sheet index.
        m_SheetNames.push_back(name ? CString::fromUtf8(name) : CString());
    }
    return true;
}

bool OfficeExcel::HasSheet(const CString& sheetName) const {
    // The list also holds the names of sheets being written, so it counts only while a workbook is
    // open for reading.
    return m_pRead && std::find(m_SheetNames.begin(), m_SheetNames.end(), sheetName) != m_SheetNames.end();
}

bool OfficeExcel::SelectSheet(const CString& name) {
    if (!m_pRead) return false;
    const auto it = std::find(m_SheetNames.begin(), m_SheetNames.end(), name);
    if (it == m_SheetNames.end()) return false;
    const int index = int(it - m_SheetNames.begin());
    if (freexl_select_active_worksheet(m_pRead->handle, (unsigned short)index) != FREEXL_OK) return false;
    // The sheet's size is read once here, not for every cell.
    unsigned int rows = 0;
    unsigned short columns = 0;
    // A sheet whose size cannot be read counts as empty: the selection succeeds, but GetCellText
    // finds every cell out of range.
    if (freexl_worksheet_dimensions(m_pRead->handle, &rows, &columns) != FREEXL_OK) rows = columns = 0;
    m_ReadSheet = index;
    m_ReadRows = rows;
    m_ReadColumns = columns;
    return true;
}

CString OfficeExcel::GetCellText(int column, int row) const {
    if (!m_pRead || m_ReadSheet < 0 || column < 1 || row < 1) return CString();
    if (unsigned(row) > m_ReadRows || unsigned(column) > m_ReadColumns) return CString();
    FreeXL_CellValue cell{};
    if (freexl_get_cell_value(m_pRead->handle, unsigned(row - 1), (unsigned short)(column - 1), &cell) != FREEXL_OK)
        return CString();
    switch (cell.type) {
    case FREEXL_CELL_INT: return CLocale::FormatText("%d", cell.value.int_value);
    // Fifteen significant digits hide the binary remainder of a double, so 0.1 reads as "0.1".
    case FREEXL_CELL_DOUBLE: return CLocale::FormatText("%.15g", cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return cell.value.text_value ? CString::fromUtf8(cell.value.text_value) : CString();
    default: return CString();
    }
}

// Reads rows 32 to 1055 of columns B and C, so both arrays need room for 1024 floats; they are
// untouched when the sheet cannot be selected. True says only that it was selected: cells past its
// end arrive as empty text and are converted like the others.
bool OfficeExcel::ReadColumn(float* first, float* second, const CString& sheetName) {
    if (!SelectSheet(sheetName)) return false;
    for (int i = 0; i < 1024; ++i) {
        first[i] = float(CLocale::Atof(GetCellText(2, 32 + i).toLocal8Bit().constData()));
        second[i] = float(CLocale::Atof(GetCellText(3, 32 + i).toLocal8Bit().constData()));
    }
    return true;
}
