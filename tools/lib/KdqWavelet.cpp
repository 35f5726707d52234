/*
 * Checks five positional arguments, loads the file, runs the chosen wavelet de-noising on the V1
 * curve of one record and writes the result as a single line of JSON. The arguments are checked
 * before the file is opened, so a wrong word or number gives status 2 even when the file is
 * missing.
 */
#include "tools/lib/KdqWavelet.h"
#include "tools/lib/JsonWriter.h"
#include "tools/lib/KdqDump.h"

#include "model/PileData.h"
#include "model/Wavelet.h"
#include "platform/CLocale.h"

#include <cmath>

namespace KdqWavelet {

namespace {
const char kUsage[] = "usage: kdq-wavelet FILE INDEX BANK LEVELS MODE (BANK db6|mayer|morlet, LEVELS 1-4, "
                      "MODE soft|hard|clear)\n";
}  // namespace

int Run(const QStringList& args, QByteArray& out, QByteArray& err) {
    if (args.size() != 5) {
        err = kUsage;
        return 2;
    }
    // The position of a word in these lists is cast to CWavelet::Bank or CWavelet::Threshold
    // further down. The order must therefore match the enumerators: "morlet" gives 2, whatever
    // Bank has there.
    const QStringList banks = {"db6", "mayer", "morlet"};
    const QStringList modes = {"soft", "hard", "clear"};
    bool indexOk = false, levelsOk = false;
    const int index = args[1].toInt(&indexOk);
    const int levels = args[3].toInt(&levelsOk);
    const int bank = int(banks.indexOf(args[2]));
    const int mode = int(modes.indexOf(args[4]));
    // The chain reports the first wrong argument only. The test after it takes any text in err as
    // a failure, so the caller must pass err in empty.
    if (!indexOk || index < 0) err = "error: INDEX must be a record index from 0\n";
    else if (bank < 0) err = "error: unknown bank \"" + args[2].toUtf8() + "\" (db6, mayer or morlet)\n";
    else if (!levelsOk || levels < 1 || levels > CWavelet::kMaxLevels) err = "error: LEVELS must be 1 to 4\n";
    else if (mode < 0) err = "error: unknown mode \"" + args[4].toUtf8() + "\" (soft, hard or clear)\n";
    if (!err.isEmpty()) return 2;

    CPileData data;
    if (!KdqDump::LoadForTool(data, args[0], err)) return 1;
    const CPileWave* record = data.Record(index);
    if (!record) {
        err = QByteArray::fromStdString(
            CLocale::Format("error: record %d does not exist (the file holds %d, the average last)\n", index,
                            int(data.m_Records.size())));
        return 2;
    }
    CWavelet wavelet(record->m_pV1);
    wavelet.Run(CWavelet::Bank(bank), levels, CWavelet::Threshold(mode));
    const std::vector<float> v1 = wavelet.Result();
    out = "{\"n\": " + QByteArray::number(qlonglong(v1.size())) + ", \"V1\": [";
    for (std::size_t i = 0; i < v1.size(); ++i) {
        if (i) out += ", ";
        // Json::Number keeps the float format of the other tools and turns a value that is not
        // finite into null.
        out += Json::Number(v1[i]);
    }
    out += "]}\n";
    return 0;
}

}  // namespace KdqWavelet
