/*
 * Finds one pile's block by its data file and has the report builder draw it, collecting the
 * builder's records on the first draw and reusing them afterwards.
 */
#include "print/DatabasePicture.h"

#include "print/RepProjectA.h"

#include <QFileInfo>

ProjectBlockPainter::ProjectBlockPainter(ReportHost& host, const ReportFileList* files, const QStringList& paths)
    : m_pBuilder(std::make_unique<CRepProjectA>(host, files)) {
    if (!files) m_pBuilder->SetItemPaths(paths);
}

ProjectBlockPainter::~ProjectBlockPainter() = default;

bool ProjectBlockPainter::DrawPileBlock(CDC& dc, const CString& path, const CRect& rect) {
    // The flag is set only after collecting returns, so an exception there leaves the next call to
    // collect again.
    if (!m_bCollected) {
        m_pBuilder->CollectItems();
        m_bCollected = true;
    }
    // The block's index is the position of the pile's record among those collected.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    const auto& records = m_pBuilder->Records();
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i] && QFileInfo(records[i]->path).absoluteFilePath() == wanted) {
            m_pBuilder->DrawPilePage(dc, int(i), rect);
            return true;
        }
    }
    return false;
}
