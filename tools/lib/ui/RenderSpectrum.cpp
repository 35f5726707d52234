#include "tools/lib/ui/RenderSpectrum.h"

#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BitmapFile.h"
#include "views/FrameViewMode.h"
#include "views/SingleAnalysisView.h"

namespace RenderSpectrum {

QImage RenderSpectrumPage(const CPileData& data, int index, int width, int height) {
    // The page is the analysis view's spectrum face, which follows the frame's mode; the
    // view works on a document of its own (no settings file: the program's defaults).
    CZYN_KAPDoc doc{QString()};
    try {
        if (!doc.m_PileData.LoadFile(data.m_Path)) return QImage();
    } catch (const std::exception&) {
        return QImage();  // the file changed since it was read: no page
    }
    doc.m_bLoaded = 1;
    doc.m_PileData.m_CurrentRecord = index;
    const FrameViewModeState saved = FrameViewMode();
    FrameViewMode().current = 2;
    QImage page;
    {
        CSingleAnalysisView view;
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.SetDocument(&doc);
        view.OnInitialUpdate();
        view.SetCurrentIndex(index);
        view.resize(width, height);
        view.show();
        view.grab();  // the first paint creates and fills the lists, the second shows them
        page = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    FrameViewMode() = saved;
    return page;
}

bool WriteSpectrumPictures(CPileData& data, int index, int width, int height, const QString& prefix,
                           QByteArray& out, QByteArray& err) {
    const QString spectrumPath = prefix + "-spectrum.png";
    const QString exportPath = prefix + "-export.bmp";
    if (!RenderSpectrumPage(data, index, width, height).save(spectrumPath, "PNG")) {
        err += QString("render-record: cannot write %1\n").arg(spectrumPath).toUtf8();
        return false;
    }
    CPileWave* record = data.Record(index);
    const CZYN_KAPDoc defaults{QString()};
    if (!record || !SaveBitmapFile(CSingleAnalysisView::RenderSpectrumExport(*record, data.m_FreqLines,
                                                                             defaults.RefineIndex, 0, true),
                                   exportPath)) {
        err += QString("render-record: cannot write %1\n").arg(exportPath).toUtf8();
        return false;
    }
    out += (spectrumPath + "\n" + exportPath + "\n").toUtf8();
    return true;
}

}  // namespace RenderSpectrum
