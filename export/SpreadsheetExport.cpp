/*
 * Moves curves between piles and spreadsheets through OfficeExcel. The export hands a pile's
 * records to a new workbook and shows it. The import checks that all its sheets exist, reads them
 * into two arrays, has TestImportFileBytes lay these out as a data file in memory and writes that
 * file in one step.
 */
#include "export/SpreadsheetExport.h"

#include "export/OfficeExcel.h"
#include "model/PileData.h"
#include "model/PileFileBlocks.h"
#include "platform/BinaryStream.h"
#include "platform/PromptService.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <memory>
#include <vector>

bool ExportPileSpreadsheet(const CPileData& pile, const CString& path) {
    OfficeExcel excel;
    if (!excel.NewWorkbook(path)) return false;
    std::vector<const CPileWave*> records;
    // Empty entries are left out, since WritePileSheets dereferences every pointer. The sheets are
    // numbered by what remains, and the last remaining record becomes "AVG".
    for (const auto& r : pile.m_Records)
        if (r) records.push_back(r.get());
    excel.WritePileSheets(records, "sheet1");
    return excel.ShowAndRelease();
}

QByteArray TestImportFileBytes(const float (*v1)[1024], const float (*v2)[1024]) {
    constexpr int kRecords = 6, kSamples = 1024;
    PileFileHeader header;
    header.SetRecordCount(kRecords);
    header.SetSampleCount(kSamples);
    const PileParamBlock params;
    const PileExtraBlock extra;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryWriter out(&buffer);
    out.writeBytes("ZYNKAP2L", 8);
    out.writeZeros(2);
    out.writeInt32(1);
    out.writeInt32(2);
    // V1 takes 6 x 1024 x 4 = 24576 bytes, so V2 starts at 764 + 24576 = 25340.
    const std::int32_t v1At = 764, v2At = v1At + kRecords * kSamples * 4;
    // These offsets are fixed, so the blocks below must keep this order and fill the gaps exactly:
    // 528 bytes from 50, 126 from 578 and 60 from 704.
    for (std::int32_t offset : {50, 578, 704, v1At, v2At}) out.writeInt32(offset);
    // The fields so far take 8 + 2 + 4 + 4 + 20 = 38 bytes, leaving 12 zeros up to the header at
    // 50.
    out.writeZeros(50 - out.pos());
    out.writeBytes(header.data(), PileFileHeader::Size);
    out.writeBytes(params.data(), PileParamBlock::Size);
    out.writeBytes(extra.data(), PileExtraBlock::Size);
    for (int i = 0; i < kRecords; ++i)
        for (int k = 0; k < kSamples; ++k) out.writeFloat(v1[i][k]);
    for (int i = 0; i < kRecords; ++i)
        for (int k = 0; k < kSamples; ++k) out.writeFloat(v2[i][k]);
    return bytes;
}

bool ImportTestWorkbook(const CString& workbookPath, const CString& outPath) {
    OfficeExcel excel;
    if (!excel.OpenWorkbook(workbookPath)) return false;
    // Every worksheet is looked for before anything is read, so a workbook without one
    // of them writes no file at all.
    for (const char* name : kTestImportSheets) {
        if (!excel.HasSheet(name)) {
            Prompts().PlainMessageBox(QString::fromUtf8("Excel文件中没有工作表“%1”!").arg(name), AppMessageCaption(),
                                      MB_OK);
            return false;
        }
    }
    // Six rows, one more than the sheets supply, because TestImportFileBytes reads six records
    // from each array.
    auto v1 = std::make_unique<float[][1024]>(6);
    auto v2 = std::make_unique<float[][1024]>(6);
    for (int i = 0; i < 5; ++i) excel.ReadColumn(v1[i], v2[i], kTestImportSheets[i]);
    // Has to follow the loop, which fills row 4 from the last sheet.
    std::copy(v1[4], v1[4] + 1024, v1[5]);
    std::copy(v2[4], v2[4] + 1024, v2[5]);
    const WholeFile::Result written = WholeFile::Write(outPath, TestImportFileBytes(v1.get(), v2.get()),
                                                       WholeFile::Links::Follow);
    if (!written.ok()) {
        const CFileException error = WholeFile::FileError(written, outPath, CFileException::genericException);
        Prompts().PlainMessageBox(error.GetErrorMessage(false), AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
