/*
 * Turns a loaded pile data file into one JSON object. Run reads the arguments, LoadForTool fills a
 * CPileData and turns exceptions into a message, and ToJson walks the data in a fixed order,
 * calling WriteRecord for the entries of m_Records. LoadForTool is also the loader of the spectrum
 * and wavelet tools, so its message format and return value matter to them too.
 */
#include "tools/lib/KdqDump.h"

#include "model/PileData.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "tools/lib/JsonWriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace KdqDump {

namespace {

// An invalid date gives an empty string, so its key stays in the output with the value "".
QString DateText(const QDateTime& dt) { return dt.isValid() ? dt.toString("yyyy-MM-dd HH:mm:ss") : QString(); }

// Writes one unnamed object, so the caller must have an array open. Without curves the five curve
// keys are left out altogether, not written as empty arrays.
void WriteRecord(Json& j, const CPileWave& r, bool curves) {
    j.beginObject();
    j.value("RecordNo", r.m_RecordNo);
    j.value("RecordCount", r.m_RecordCount);
    // The writer has no bool overload; the casts choose the int one, and flags appear as numbers
    // rather than true or false.
    j.value("bAverage", int(r.m_bAverage));
    j.value("bSelected", int(r.m_bSelected));
    j.value("nSamples", r.m_nSamples);
    j.value("Dt", r.m_Dt);
    j.value("HighPass", r.m_HighPass);
    j.value("LowPass", r.m_LowPass);
    j.value("FilterParam", r.m_FilterParam);
    j.value("Gain", r.m_Gain);
    j.value("GainStart", r.m_GainStart);
    j.value("IntegrationLevel", r.m_IntegrationLevel);
    j.value("ToeShape", r.m_Sketch.m_ToeShape);
    j.value("T1", r.m_T1);
    j.value("T2", r.m_T2);
    j.value("Head", r.m_Head);
    j.value("HeadCopy", r.m_HeadCopy);
    j.value("End", r.m_End);
    j.value("SecondEnd", r.m_SecondEnd);
    j.value("C1", r.m_C1);
    j.value("C", r.m_C);
    j.value("SpeedCopy1", r.m_SpeedCopy1);
    j.value("SpeedCopy2", r.m_SpeedCopy2);
    j.value("Length", r.m_Length);
    j.value("L1", r.m_L1);
    j.value("LengthFromMarkers", r.m_LengthFromMarkers);
    j.value("H1", r.m_H1);
    j.value("H2", r.m_H2);
    j.value("Spacing", r.m_Spacing);
    j.value("TimeZoom", r.m_TimeZoom);
    j.value("CurveMode", r.m_CurveMode);
    j.value("AxisMode", r.m_AxisMode);
    // The array is opened even when the record has no defects, so a reader finds the key in either
    // case, then with [] as its value.
    j.beginArray("Defects");
    for (const PileDefect& d : r.m_Defects) {
        j.beginObject();
        j.value("Sample", d.Sample);
        j.value("Type", d.Type);
        j.value("Degree", d.Degree);
        j.value("Sequence", d.Sequence);
        j.endObject();
    }
    j.endArray();
    if (curves) {
        j.floats("pV1", r.m_pV1);
        j.floats("pV2", r.m_pV2);
        j.floats("pDisplayV1", r.m_pDisplayV1);
        j.floats("pDisplayV2", r.m_pDisplayV2);
        j.floats("pVup", r.m_pVup);
    }
    j.endObject();
}

}  // namespace

// Length, Diameter, WaveSpeed and Remarks occur twice, inside Header and at the top level, and
// ProjectName at the top level and inside Info. They come from separate members and may differ, so
// a reader of the JSON must go by the enclosing object.
QByteArray ToJson(const CPileData& d, bool curves) {
    Json j;
    j.beginObject();
    j.value("Version", d.m_Version);
    j.value("Kind", d.m_Kind);
    j.value("Path", d.m_Path);
    j.beginObject("Header");
    j.value("Length", d.m_Header.Length());
    j.value("Diameter", d.m_Header.Diameter());
    j.value("WaveSpeed", d.m_Header.WaveSpeed());
    j.value("Gain", d.m_Header.Gain());
    j.value("Dt", d.m_Header.Dt());
    j.value("RecordCount", d.m_Header.RecordCount());
    j.value("SampleCount", d.m_Header.SampleCount());
    j.value("Remarks", d.m_Header.Remarks());
    // Latin-1 maps any byte to one character, so the conversion cannot fail whatever the header
    // holds.
    j.value("DateText", QString::fromLatin1(d.m_Header.DateText()));
    j.endObject();
    j.value("PileNumber", d.m_PileNumber);
    j.value("BuildDate", DateText(d.m_BuildDate));
    j.value("HasAnalysis", int(d.m_HasAnalysis));
    j.value("ProjectName", d.m_ProjectName);
    j.value("TestDate", DateText(d.m_TestDate));
    j.value("ExtraText1", d.m_ExtraText1);
    j.value("ExtraText2", d.m_ExtraText2);
    j.value("Length", d.m_Length);
    j.value("WaveSpeed", d.m_WaveSpeed);
    j.value("ClassText", d.m_ClassText);
    j.value("GradeIndex", d.m_GradeIndex);
    j.value("ShapeIndex", d.m_ShapeIndex);
    j.value("AnalysisCode", d.m_AnalysisCode);
    j.value("Diameter", d.m_Diameter);
    j.value("BaseSize", d.m_BaseSize);
    j.values("ExtraSizes", d.m_ExtraSizes);
    j.value("AnalysisText1", d.m_AnalysisText1);
    j.value("Description", d.m_Description);
    j.value("Remarks", d.m_Remarks);
    j.value("AnalysisText2", d.m_AnalysisText2);
    j.value("PrintFirstSample", d.m_PrintFirstSample);
    j.value("PrintSampleCount", d.m_PrintSampleCount);
    j.value("CurrentRecord", d.m_CurrentRecord);
    j.values("Selected", d.m_Selected);
    j.value("LengthDrives", int(d.m_LengthDrives));
    j.values("Spectrum", d.m_Spectrum);
    j.value("ModesRead", d.m_ModesRead);
    j.value("HeadLocateMode", d.m_HeadLocateMode);
    j.value("TimeDiffMode", d.m_TimeDiffMode);
    j.value("AxisMode", d.m_AxisMode);
    j.value("TimeZoom", d.m_TimeZoom);
    j.value("CurveMode", d.m_CurveMode);
    j.values("AnalysisPairA", d.m_AnalysisPairA);
    j.values("MaterialValues", d.m_MaterialValues);
    j.values("AnalysisPairB", d.m_AnalysisPairB);
    j.beginObject("FreqLines");
    j.values("counts", d.m_FreqLines.counts);
    j.beginArray("bins");
    // The groups are array elements and take no key, hence the null pointer; the result is an
    // array of arrays.
    for (const auto& group : d.m_FreqLines.bins) j.values(nullptr, group);
    j.endArray();
    j.endObject();
    j.value("HighPass", d.m_HighPass);
    j.value("LowPass", d.m_LowPass);
    j.values("AnalysisInts", d.m_AnalysisInts);
    j.value("H1", d.m_H1);
    j.value("H2", d.m_H2);
    j.value("Spacing", d.m_Spacing);
    j.value("Cv", d.m_Cv);
    j.value("L1", d.m_L1);
    j.value("L2", d.m_L2);
    j.beginObject("Info");
    j.value("Flag", d.m_Info.Flag);
    j.value("ProjectName", d.m_Info.ProjectName);
    j.value("DetectCompany", d.m_Info.DetectCompany);
    j.value("ConstructCompany", d.m_Info.ConstructCompany);
    j.value("DetectMan", d.m_Info.DetectMan);
    j.endObject();
    j.value("AnalysisTail", d.m_AnalysisTail);
    j.value("SecondSize", d.m_SecondSize);
    j.value("SecondBaseSize", d.m_SecondBaseSize);
    j.beginArray("Records");
    for (const auto& r : d.m_Records) WriteRecord(j, *r, curves);
    j.endArray();
    j.endObject();
    // The root object is closed by now, so the final line break goes straight into the text,
    // outside the writer's comma and indent handling.
    j.text += '\n';
    return j.text;
}

// Callers must give up when this returns false and pass err on; all three tools then exit with
// status 1.
bool LoadForTool(CPileData& data, const QString& path, QByteArray& err) {
    try {
        data.LoadFile(path);
    } catch (const CFileException& e) {
        // A file exception has its own handler because it carries a cause number and an operating
        // system error, which std::exception has no place for. The message reads as "cause N (OS
        // error M): " and the text.
        err = QByteArray::fromStdString(CLocale::Format("cause %d (OS error %ld): ", e.m_cause, e.m_lOsError)) +
              e.GetErrorMessage(true).toUtf8() + '\n';
        return false;
    } catch (const std::exception& e) {
        err = QByteArray("error: ") + e.what() + '\n';
        return false;
    }
    return true;
}

int Run(const QStringList& args, QByteArray& out, QByteArray& err) {
    QString path;
    bool curves = false, bad = false;
    // The option may stand before or after the file. A file whose name starts with two dashes is
    // taken for an option, but can be given with a path in front, such as ./--name.
    for (const QString& a : args) {
        if (a == "--curves") curves = true;
        else if (a.startsWith("--") || !path.isEmpty()) bad = true;  // an unknown option or a second file
        else path = a;
    }
    // An empty string given as FILE leaves path empty and so ends here too. Status 2 marks wrong
    // arguments, 1 a file that did not load.
    if (bad || path.isEmpty()) {
        err = "usage: kdq-dump FILE [--curves]\n";
        return 2;
    }
    CPileData data;
    if (!LoadForTool(data, path, err)) return 1;
    out = ToJson(data, curves);
    return 0;
}

}  // namespace KdqDump
