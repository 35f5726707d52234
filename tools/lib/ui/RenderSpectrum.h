#pragma once
// render-record's pictures of the spectrum: the analysis view's spectrum page and the
// spectrum's bitmap export, drawn by the program's own view.
#include <QByteArray>
#include <QImage>
#include <QString>

class CPileData;

namespace RenderSpectrum {
// The spectrum page (the "V1+2" tab, with its lists and peak table) of record index of
// the file the pile data was loaded from, in a view of width x height.
QImage RenderSpectrumPage(const CPileData& data, int index, int width, int height);
// Writes PREFIX-spectrum.png and PREFIX-export.bmp (768 x 400, through SaveBitmapFile) and
// lists them on out; false, with the reason on err, when one cannot be written.
bool WriteSpectrumPictures(CPileData& data, int index, int width, int height, const QString& prefix,
                           QByteArray& out, QByteArray& err);
}  // namespace RenderSpectrum
