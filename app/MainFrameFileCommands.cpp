// The file, settings and tool commands of the main frame: handlers and update rules.
#include "app/FrameDocument.h"
#include "app/MainFrame.h"
#include "app/PrintSettingsPages.h"
#include "app/SpreadsheetCommands.h"
#include "app/ZYN_KAPApp.h"
#include "dialogs/CurveFormatPages.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/ReFineIndexDlg.h"
#include "dialogs/SettingsPages.h"
#include "dialogs/ZYNInputDlg.h"
#include "model/InstrumentConverter.h"
#include "model/PileWave.h"
#include "model/ReportPaint.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BitmapFile.h"
#include "platform/DrawContext.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"
#include "views/AverageView.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace {
constexpr int kBitmapWidth = 768, kBitmapHeight = 400;
}  // namespace

// Handlers and update rules behind the commands that RegisterFileCommands adds. The object keeps
// nothing but a reference to the frame, so each handler fetches the document and the active view
// anew and returns quietly when what it needs is absent. Being nested in CMainFrame gives it
// access to the frame's private members.
class CMainFrame::FileCommands {
public:
    explicit FileCommands(CMainFrame& frame) : f(frame) {}

    CZYN_KAPDoc* Doc() const { return f.ModelDoc(); }
    // Enough for the update rule of the bitmap export; the handler itself asks for more through
    // DocWithRecords, which also wants at least one record.
    bool Loaded() const { return f.m_pDocument && f.m_pDocument->IsLoaded(); }
    // The model document of a loaded file that has records (a failed open leaves none).
    CZYN_KAPDoc* DocWithRecords() const {
        CZYN_KAPDoc* doc = Doc();
        return doc && doc->m_bLoaded && !doc->m_PileData.m_Records.empty() ? doc : nullptr;
    }

    // ---- refinement index ----

    void RefineIndex() {
        CZYN_KAPDoc* doc = Doc();
        if (!doc) return;
        CReFineIndexDlg dlg(&f);
        // The dialog edits a copy of the index. Any result other than IDOK leaves the document's
        // value and the views untouched.
        dlg.m_nIndex = doc->RefineIndex;
        if (f.m_pApp->RunModal(dlg) != IDOK) return;
        doc->RefineIndex = dlg.m_nIndex;
        if (QWidget* client = f.centralWidget()) client->update();
        f.OnRefreshViews(RefreshCode::All);
    }
    // The two view classes tested first disable the command whatever the mode is. With another
    // view, or with none (qobject_cast of a null pointer gives null), the mode alone decides.
    void RefineIndexRule(CCmdUI& ui) const {
        CBaseView* v = f.m_pActiveView;
        if (qobject_cast<CZYN_KAPView*>(v) || qobject_cast<CAverageView*>(v)) {
            ui.Enable(false);
            return;
        }
        ui.Enable(f.m_nAnalysisModeToEnter == 2);
    }

    // ---- help ----

    void HelpManual() {
        const CString path = QDir(f.m_pApp->ProgramFolder()).filePath(QString::fromUtf8("ZYN_QJ使用手册.pdf"));
        // isFile also rejects a folder that happens to bear the manual's name, not just a missing
        // path.
        if (!QFileInfo(path).isFile()) {
            // The shell would say nothing useful about a missing manual.
            ShowOwnBox(QString::fromUtf8("找不到使用手册 ") + path, QString::fromUtf8("提示"),
                       "The user manual was not found: " + path, "Tips");
            return;
        }
        Prompts().ShellOpen(path);
    }

    // ---- bitmap export of one record ----

    void ExportRecordBitmap() {
        CZYN_KAPDoc* doc = DocWithRecords();
        CBaseView* v = f.m_pActiveView;
        if (!doc || !v) return;
        CPileData& pile = doc->m_PileData;
        // Stays -1 when the active view is of none of the classes below; the result of Record is
        // tested for null before it is used.
        int index = -1;
        // The average view takes the last record instead of its own current index: with 5 records
        // the index is 4. DocWithRecords has ruled out an empty list, so this is never negative.
        if (qobject_cast<CAverageView*>(v)) index = int(pile.m_Records.size()) - 1;
        else if (qobject_cast<CZYN_KAPView*>(v) || qobject_cast<CSingleAnalysisView*>(v) ||
                 qobject_cast<CSingleWaveView*>(v))
            index = v->CurrentIndex();
        CPileWave* record = pile.Record(index);
        if (!record) return;

        const CString path = Prompts().GetSaveFileName(RecordBitmapName(pile.m_PileNumber, index), "bmp", "bmp (*.bmp)");
        if (path.isEmpty()) {
            f.OnRefreshViews(RefreshCode::All);
            return;
        }
        // The picture is drawn only after a path has been chosen, so cancelling the save prompt
        // costs no rendering. A null picture ends the command without a message, while a failed
        // write is reported and the file is not opened.
        const QImage picture = RenderRecordBitmap(*record, doc->m_PrintInfos, pile.m_PrintFirstSample,
                                                  pile.m_PrintSampleCount);
        if (picture.isNull()) return;
        if (!SaveBitmapFile(picture, path)) {
            Prompts().PlainMessageBox(UiLanguage::IsEnglish() ? QString("Cannot write the file %1!").arg(path)
                                                              : QString::fromUtf8("无法写入文件 %1!").arg(path),
                                      AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        f.OnRefreshViews(RefreshCode::All);
        OpenWrittenFile(path);
    }

    // ---- conversion of a folder of instrument files ----

    void ConvertFolder() {
        BeginFolderConversion();
        const CString folder = Prompts().BrowseForFolder(QString::fromUtf8("请选择ZYN文件所在的目录："));
        if (folder.isEmpty()) return;
        // Dialogs needed during the conversion go through the application's RunModal, so an
        // installed modal runner handles them like the other dialogs here. The single result
        // covers the whole folder: one failed file gives the failure message.
        const bool converted = ConvertInstrumentFolder(
            folder, [this](QDialog& dlg) { return f.m_pApp->RunModal(dlg); }, &f);
        Prompts().PlainMessageBox(converted ? QString::fromUtf8("数据转换成功") : QString::fromUtf8("数据转换失败"),
                                  AppMessageCaption(), MB_OK);
    }

    // ---- settings sheets and dialogs ----

    // The options sheet: the wave-operation, print-style, page-setup and curve-format
    // pages (captioned "设置" in both languages); the settings sheet: the system,
    // print-style, page-setup and display pages ("Set" in English).
    void OptionsSheet() {
        CZYN_KAPDoc* doc = Doc();
        if (!doc) return;
        CMyPropertySheet sheet(QString::fromUtf8("设置"), &f);
        auto* wave = new CWaveParaSetPage(doc);
        auto* curves = new CCurveParaPage;
        // The callback copies the page's values into the settings. It captures the page by
        // pointer, so the page has to live as long as the sheet can still call it.
        sheet.AddPage(wave, [wave] { wave->ApplyToSettings(); });
        AddPrintSettingsPages(sheet, doc->m_PrintInfos);
        sheet.AddPage(curves, [this, curves] {
            // The formats are applied before the refresh, so that the views redraw with the new
            // ones.
            curves->ApplyToCurveFormats();
            f.OnRefreshViews(RefreshCode::All);
        });
        RunSheet(sheet);
    }
    void SettingsSheet() {
        CZYN_KAPDoc* doc = Doc();
        if (!doc) return;
        CMyPropertySheet sheet(UiLanguage::IsEnglish() ? CString("Set") : QString::fromUtf8("设置"), &f);
        sheet.AddPage(new CSystemSetDlg(doc));
        AddPrintSettingsPages(sheet, doc->m_PrintInfos);
        sheet.AddPage(new CDisplaySetDlg);
        RunSheet(sheet);
    }
    // Call this after the last AddPage: the icons are counted from the pages present, one for
    // each, so a sheet of four pages gets four. The modal result is dropped because applying the
    // values is left to the pages and their callbacks.
    void RunSheet(CMyPropertySheet& sheet) {
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
        for (int i = 0; i < sheet.GetPageCount(); ++i) sheet.AddIcon(icon);
        f.m_pApp->RunModal(sheet);
    }
    void CurveFormatDialog() {
        CSetCurFormat dlg(&f);
        f.m_pApp->RunModal(dlg);
        // Runs after Cancel as well as OK, since the dialog's result is not looked at.
        f.OnRefreshViews(RefreshCode::All);
    }
    void WaveParameterDialog() {
        CZYN_KAPDoc* doc = Doc();
        if (!doc) return;
        CSetWaveParaDlg dlg(doc, &f);
        f.m_pApp->RunModal(dlg);
    }
    // Changes the same RefineIndex as the handler above, through a different dialog, and likewise
    // only on IDOK.
    void RefineIndexDQ() {
        CZYN_KAPDoc* doc = Doc();
        if (!doc) return;
        CSetParaDQDlg dlg(&f);
        dlg.m_nIndex = doc->RefineIndex;
        if (f.m_pApp->RunModal(dlg) != IDOK) return;
        doc->RefineIndex = dlg.m_nIndex;
        f.OnRefreshViews(RefreshCode::All);
    }

    // Not owned. The registered handlers keep this object alive through a shared pointer, so none
    // of them may run once the frame is gone.
    CMainFrame& f;
};

CString CMainFrame::RecordBitmapName(const CString& pileNumber, int index) {
    return CSingleAnalysisView::ExportFileName(pileNumber, index);
}

QImage CMainFrame::RenderRecordBitmap(const CPileWave& record, const CPrintInfos& settings, int firstSample,
                                      int sampleCount) {
    // Creation can fail; the null image is handed back and the caller tests for it.
    QImage picture = CDC::CreateCompatibleBitmap(kBitmapWidth, kBitmapHeight);
    if (picture.isNull()) return picture;
    {
        // The device context lives in its own block so that it is destroyed, and drawing has
        // ended, before the pixels are reduced to black and white.
        CDC dc(&picture, 96, 96, false);
        ReportPaintParams p = ReportPaintParams::FromSettings(settings);
        // The saved settings are loaded first and then overridden: the cell becomes the whole 768
        // by 400 picture, and the sample range comes from the caller. Set earlier, these values
        // would be lost to FromSettings.
        p.cell = CRect(0, 0, kBitmapWidth, kBitmapHeight);
        p.firstSample = firstSample;
        p.sampleCount = sampleCount;
        p.sketchOption = true;
        p.forceLayout = true;
        record.DrawForSingleReport(dc, p);
    }
    ReduceToBlackAndWhite(picture);
    return picture;
}

// Converts the files one by one and stops at the first failure. If the second of three fails, the
// third is not tried, and nothing here undoes the first.
bool CMainFrame::ConvertInstrumentFolder(const CString& folder, const std::function<int(QDialog&)>& runModal,
                                         QWidget* parent) {
    // Instrument cards write the extension in either case; the files are taken in name
    // order so that the outputs do not depend on the file system's listing.
    QFileInfoList found;
    // Subfolders are not searched. The suffix is the text after the last dot, so "a.b.zyn" is
    // taken and "a.zyn.bak" is not.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (file.suffix().compare("ZYN", Qt::CaseInsensitive) == 0) found.append(file);
    // A folder without matching files counts as a failure, so ConvertFolder shows its failure
    // message for it.
    if (found.isEmpty()) return false;
    ZYNInputDlgPrompt prompt(parent, runModal);
    for (const QFileInfo& file : found) {
        try {
            if (!ConvertInstrumentFile(QDir(folder).filePath(file.fileName()), &prompt)) return false;
        } catch (const CFileException&) {
            return false;
        }
    }
    return true;
}

void CMainFrame::RegisterFileCommands() {
    // Each lambda holds its own copy of this pointer, so the object outlives this function and
    // goes with the last handler.
    auto c = std::make_shared<FileCommands>(*this);
    auto loaded = [c](CCmdUI& ui) { ui.Enable(c->Loaded()); };

    AddCommand(ID_REFINE_INDEX, [c] { c->RefineIndex(); }, [c](CCmdUI& ui) { c->RefineIndexRule(ui); });
    AddCommand(ID_HELP_MANUAL, [c] { c->HelpManual(); });
    AddCommand(ID_EXPORT_RECORD_BMP, [c] { c->ExportRecordBitmap(); }, loaded);
    AddCommand(ID_TOOL_CONVERT_ZYN, [c] { c->ConvertFolder(); });
    AddCommand(ID_REPORT_MODE, [c] {
        // Any non-zero mode becomes 0, and 0 becomes 1. The update rule shows the check mark from
        // the same value, and shows none when there is no document.
        if (CZYN_KAPDoc* doc = c->Doc()) doc->ReportMode = doc->ReportMode ? 0 : 1;
    }, [c](CCmdUI& ui) { ui.SetCheck(c->Doc() && c->Doc()->ReportMode); });
    AddCommand(ID_OPTIONS_SHEET, [c] { c->OptionsSheet(); });
    AddCommand(ID_SETTINGS_SHEET, [c] { c->SettingsSheet(); });
    AddCommand(ID_SET_CURVE_FORMAT, [c] { c->CurveFormatDialog(); });
    AddCommand(ID_SET_WAVE_PARA, [c] { c->WaveParameterDialog(); });
    AddCommand(ID_SET_REFINE_DQ, [c] { c->RefineIndexDQ(); });
    RegisterSpreadsheetCommands(*this);
}
