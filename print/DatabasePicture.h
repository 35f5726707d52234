#pragma once
// The database picture of a pile: its block of the project report (layout A), drawn
// by a builder that collects the checked piles once.
#include "export/PilePicture.h"

#include <QStringList>
#include <memory>

class CRepProjectA;
class ReportHost;
class ReportFileList;

class ProjectBlockPainter : public PileBlockPainter {
public:
    // The piles of the page's file list, or (without one) the given paths in order.
    ProjectBlockPainter(ReportHost& host, const ReportFileList* files, const QStringList& paths = {});
    ~ProjectBlockPainter() override;
    // The block of the collected record read from path; false when the builder did not
    // take that file. A chosen file that cannot be read raises its CFileException.
    bool DrawPileBlock(CDC& dc, const CString& path, const CRect& rect) override;

private:
    std::unique_ptr<CRepProjectA> m_pBuilder;
    bool m_bCollected = false;
};
