#pragma once
// The program's one connection to the word processor. There is no automation server to
// drive: a report is written into an Office Open XML document made from one of our own
// templates (.dotx beside the executable), saved under a unique name in the work folder
// and then opened with the desktop's handler by the caller. The writers of the single-pile,
// project and count-information documents are members, as the report builders call them;
// what they need from the reports above (texts, drawings) comes through small source
// interfaces (WordReportSources.h).
//
// The export protocol of every builder: TemplateExists (the missing-template message),
// GetWordOffice().NewFromTemplate, the writer (which refuses a template that lacks what
// it addresses before it writes anything), SaveOutput, then the shell's "open".
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "platform/WordDocument.h"

#include <array>
#include <memory>
#include <vector>

class CPrintInfos;
class WordSinglePileSource;
class WordCountInfoSource;
class WordProjectSource;
class QImage;

enum class WordTemplate { CountInfoA, CountInfoB, Project, Single, SingleEnglish };

// The page-number runs of a footer: the prefix, the page number, the suffix and for
// style 4 the page count, as PageFormat and StartPage ask.
std::vector<WordRun> PageNumberRuns(const CPrintInfos& settings, int pageCount);

// The test result of a single-pile page: its heading and its description paragraph.
void SingleResultTexts(bool english, const CString& conclusion, CString& heading, CString& description);

// The curve picture of a single-pile page: 151 mm wide and 61 mm high less one text line
// (lineSpacingPt) in screen pixels, and the drawing rectangle inside it.
struct SinglePictureGeometry {
    int width = 0, height = 0;
    CRect draw;
};
SinglePictureGeometry ComputeSinglePicture(int dpiX, int dpiY, float lineSpacingPt, float sx, float sy);

// A one-bit picture by our own rule: every pixel that is not white becomes black, so light
// curves stay visible where a nearest-colour reduction would make them white.
QImage OneBitPicture(const QImage& image);

class CWordOffice {
public:
    CWordOffice();
    virtual ~CWordOffice();
    CWordOffice(const CWordOffice&) = delete;
    CWordOffice& operator=(const CWordOffice&) = delete;

    // ---- Templates ----
    // The template's file name ("SingleBoltReport.dotx", ...).
    static CString TemplateName(WordTemplate which);
    // The template for a count-information layout (0 A, 1 B) and a single-pile report
    // language (0 Chinese, else English).
    static WordTemplate CountInfoTemplate(int layout) { return layout == 1 ? WordTemplate::CountInfoB : WordTemplate::CountInfoA; }
    static WordTemplate SingleTemplate(int language) { return language == 0 ? WordTemplate::Single : WordTemplate::SingleEnglish; }
    // True when the template exists in folder (ending with a separator); otherwise the
    // program's own box "提示" with the missing-template message of the interface language.
    static bool TemplateExists(WordTemplate which, const CString& folder);

    // ---- The document ----
    // A new document from the template; false (its reason in a plain Chinese message box)
    // when the file is no readable template. The writers fill this document.
    bool NewFromTemplate(const CString& templatePath);
    WordDocument& Document() { return *m_pDoc; }
    bool HasDocument() const { return m_pDoc && m_pDoc->IsOpen(); }

    // Paper A4 and the margins of the settings; sets the usable width and height (points).
    void ApplyPageSetup(const CPrintInfos& settings);
    // Header and footer texts and the page-number fields of every section.
    void WriteHeaderFooter(const CPrintInfos& settings, int pageCount);
    // Whether a report writes its header and footer at all.
    static bool WantsHeaderFooter(const CPrintInfos& settings);

    // ---- Output ----
    // A name "STEM-N.docx" in folder that no file has yet (N from 1).
    static CString UniqueOutputPath(const CString& folder, const CString& stem);
    // Saves the document under UniqueOutputPath; the path written, or empty after a plain
    // Chinese message naming the path and the reason (nothing is left at the path then).
    CString SaveOutput(const CString& folder, const CString& stem);
    // Saves the document at path; false after a plain Chinese message naming the path and
    // the reason (the target is then as it was).
    bool SaveDocument(const CString& path);
    // Makes sure the work folder exists; false when it cannot be made.
    static bool EnsureTempFolder(const CString& folder);

    // ---- The writers ----
    // Each returns false, after a plain Chinese message, when the template lacks a
    // bookmark, table or cell it addresses (nothing written then), or when a pile or a
    // picture cannot be made (the message names it).
    bool WriteSingleReport(WordSinglePileSource& source, const CPrintInfos& settings, const CString& pictureFolder);
    bool WriteCountInfoReport(WordCountInfoSource& source, const CPrintInfos& settings, int layout);
    // The project report (coded: layout B): page set-up, one page table per report page,
    // a pile block in every cell, header and footer; the pictures drawn in memory.
    bool WriteProjectReport(WordProjectSource& source, const CPrintInfos& settings, bool coded);

    // Page geometry of the last ApplyPageSetup, in points.
    float m_UsableWidth = 0.0f;
    float m_UsableHeight = 0.0f;
    // The information grid of a project pile block: rows (1 or 2) and cells per row (0..8).
    int m_InfoRows = 1;
    int m_InfoCells = 0;

    // The last refusal or failure, as shown.
    CString LastMessage() const { return m_LastMessage; }

    // The picture names used in turn, process-wide: "SIN-08AE.emf" to "SIN-08CE.emf".
    static CString NextSinglePictureName();

private:
    friend class WordProjectWriter;
    // A plain Chinese message box with the exclamation icon; kept for LastMessage.
    void Fail(const CString& text);
    void WriteSinglePilePage(int page, bool english, const std::array<CString, 23>& texts,
                             WordSinglePileSource& source, const CString& pictureFolder, bool& ok);
    void WriteCountInfoTable(const WordTable& table, const CPrintInfos& settings, int layout);

    std::unique_ptr<WordDocument> m_pDoc;
    CString m_TemplatePath;
    CString m_LastMessage;
};

// The one word-processor connection of the process, made at its first use.
CWordOffice& GetWordOffice();
