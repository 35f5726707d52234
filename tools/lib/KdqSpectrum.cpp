/*
 * Prints the amplitude spectra and peaks of one record. Run sorts the arguments, loads the file
 * through KdqDump::LoadForTool and looks the record up; ToJson gives CSpectrum the refine factor
 * before it asks for the peaks and reads the curves. JSON is produced only after the arguments,
 * the load and the lookup have succeeded.
 */
#include "tools/lib/KdqSpectrum.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "tools/lib/JsonWriter.h"
#include "tools/lib/KdqDump.h"

namespace KdqSpectrum {

QByteArray ToJson(CPileWave& record, int refineIndex) {
    CSpectrum spectrum(&record);
    spectrum.SetRefineFactor(refineIndex);
    float f1 = 0, f2 = 0;
    int i1 = 0, i2 = 0;
    spectrum.FindPeakFrequencies(f1, f2, i1, i2);
    Json j;
    j.beginObject();
    j.value("n", record.m_nSamples);
    j.value("dt", record.m_Dt);
    j.value("RefineIndex", spectrum.GetRefineFactor());
    j.floats("V1", spectrum.m_Curve[0]);
    j.floats("V2", spectrum.m_Curve[1]);
    j.value("PeakIndex", spectrum.PeakIndex());
    j.value("V1PeakIndex", i1);
    j.value("F1max", f1);
    j.value("V2PeakIndex", i2);
    j.value("F2max", f2);
    j.endObject();
    j.text += '\n';
    return j.text;
}

int Run(const QStringList& args, QByteArray& out, QByteArray& err) {
    const char usage[] = "usage: kdq-spectrum FILE INDEX [--refine K]\n"
                         "  INDEX from 0; the last record is the average record\n";
    // Positional arguments are gathered apart from the option, so "FILE --refine 4 2" still yields
    // FILE and index 2.
    QStringList plain;
    int refine = 1;
    bool bad = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--refine") {
            bool ok = false;
            // With nothing after --refine, ok stays false and the usage text follows. The extra
            // step of i keeps the number from being taken as a positional argument.
            refine = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            bad |= !ok;
            ++i;
        } else if (args[i].startsWith("--")) {
            bad = true;
        } else {
            plain.append(args[i]);
        }
    }
    bool indexOk = false;
    // plain[1] is read only once the size is known to be 2.
    const int index = plain.size() == 2 ? plain[1].toInt(&indexOk) : -1;
    if (bad || plain.size() != 2 || !indexOk || index < 0) {
        err = usage;
        return 2;
    }
    CPileData data;
    if (!KdqDump::LoadForTool(data, plain[0], err)) return 1;
    CPileWave* record = data.Record(index);
    if (!record) {
        err = QString("kdq-spectrum: %1 has no record %2\n").arg(plain[0]).arg(index).toUtf8();
        return 2;
    }
    out = ToJson(*record, refine);
    return 0;
}

}  // namespace KdqSpectrum
