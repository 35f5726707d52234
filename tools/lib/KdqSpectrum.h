#pragma once
// What kdq-spectrum prints: the amplitude spectra the program computes for one record of
// a pile data file, as JSON: n (the record's samples), dt, RefineIndex (as used, after
// rounding), V1 and V2 (the 1024 amplitudes of each curve), PeakIndex (of V1), and the
// peak index and frequency of each curve (V1PeakIndex, F1max, V2PeakIndex, F2max, Hz).
#include <QByteArray>
#include <QStringList>

class CPileWave;

namespace KdqSpectrum {
QByteArray ToJson(CPileWave& record, int refineIndex);
// The whole program: args = FILE INDEX [--refine K]. Exit status 0; 2 for a usage error
// or a record that does not exist; 1 for a file that does not load (its cause on err).
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace KdqSpectrum
