// The project report's word-processor export: the report's records handed to the writer,
// each pile's curves drawn into its block picture, the curves read for the drawing and
// let go after it.
#include "export/WordOffice.h"
#include "export/WordReportSources.h"
#include "model/PileWave.h"
#include "model/PrintInfos.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "platform/NumericCast.h"
#include "print/RepProjectA.h"
#include "print/RepProjectB.h"
#include "print/ReportHost.h"

#include <QDir>
#include <QFileInfo>

namespace {

class ProjectWordSource : public WordProjectSource {
public:
    explicit ProjectWordSource(CRepProjectA& report) : m_report(report) {}
    int RecordCount() const override { return m_report.RecordCount(); }
    void Grid(int& rows, int& columns) const override {
        const ProjectGrid g = m_report.Grid();
        rows = g.rows;
        columns = g.columns;
    }
    void Pile(int index, WordProjectPile& pile) const override {
        const ProjectPileRecord& r = *m_report.Records()[size_t(index)];
        PileInfoLines lines;
        BuildPileInfoLines(m_report.Settings(), r, lines);
        pile.label = lines.label;
        pile.value = lines.value;
        pile.projectName = r.projectName;
        pile.assessment = r.conclusion;
        pile.instrumentModel = r.instrumentModel;
        pile.pileNumber = r.pileNumber;
        pile.testDate = r.testDate.isValid() ? r.testDate.toString("yyyy-MM-dd") : CString();
        pile.company = r.testingCompany;
        pile.title = m_report.Host().ApplicationTitle();
        pile.diameter = r.diameter;
        pile.length = r.length;
        pile.waveSpeed = r.sensorVelocity;
        pile.lowPass = r.lowPass;
        pile.highPass = r.highPass;
        pile.gain = r.gain;
    }
    void DrawCurves(int index, CDC& dc, const CRect& rect, const GdiFont& font) override {
        m_report.DrawWordPicture(index, dc, rect, font);
    }
    GdiFont PictureFont(float sy, int height) const override {
        // The picture is laid out in screen pixels: a font fitted for a printed page would
        // be several times too large in it.
        GdiFont f = m_report.CreateInfoFont(sy);
        f.height = SaturatingTrunc(float(height) * sy);
        return f;
    }
    void DesktopScale(float& sx, float& sy) const override { GetDesktopScale(nullptr, sx, sy); }

private:
    CRepProjectA& m_report;
};

}  // namespace

void CRepProjectA::DrawWordPicture(int r, CDC& dc, const CRect& rect, const GdiFont& font) {
    if (r < 0 || r >= RecordCount()) return;
    ProjectPileRecord& record = *m_Records[size_t(r)];
    LoadCurves(record);
    const bool wasRendering = m_bRender;
    m_bRender = true;  // the pile sketch is drawn
    try {
        DrawRecordCurves(dc, record, rect, font);
    } catch (...) {
        m_bRender = wasRendering;
        record.record.reset();
        throw;
    }
    m_bRender = wasRendering;
    record.record.reset();  // the curves are let go after their picture
}

CString CRepProjectA::WriteWordDocument(const CString& outputPath) {
    const CString folder = Host().TemplateFolder();
    if (!CWordOffice::TemplateExists(WordTemplate::Project, folder)) return CString();
    CWordOffice& word = GetWordOffice();
    if (!word.NewFromTemplate(QDir(folder).filePath(CWordOffice::TemplateName(WordTemplate::Project)))) return CString();
    try {
        // A builder made for this export has collected already: the files are read once.
        if (!m_bCollected) CollectItems();
        ProjectWordSource source(*this);
        if (!word.WriteProjectReport(source, Settings(), IsCoded())) return CString();
    } catch (const CFileException& e) {
        ReportFileException(e);
        return CString();
    }
    if (!outputPath.isEmpty()) return word.SaveDocument(outputPath) ? outputPath : CString();
    return word.SaveOutput(Host().WorkFolder(), "ProjectReport");
}

void CRepProjectA::ExportWord() {
    const CString path = WriteWordDocument();
    // An empty path means that no document was written, so there is nothing to open.
    if (!path.isEmpty()) Host().OpenWithShell(path);
}
