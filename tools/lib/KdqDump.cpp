#include "tools/lib/KdqDump.h"

#include "model/PileData.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"

#include <cmath>
#include <string>
#include <vector>

namespace KdqDump {

namespace {

// A small JSON writer: objects and arrays with commas placed by nesting level.
class Json {
public:
    QByteArray text;

    void beginObject(const char* key = nullptr) { open(key, '{'); }
    void endObject() { close('}'); }
    void beginArray(const char* key = nullptr) { open(key, '['); }
    void endArray() { close(']'); }

    void value(const char* key, int v) { item(key, QByteArray::fromStdString(CLocale::Format("%d", v))); }
    void value(const char* key, float v) { item(key, Number(v)); }
    void value(const char* key, const QString& v) { item(key, Quote(v)); }
    template <typename T> void values(const char* key, const T& array) {
        beginArray(key);
        for (const auto& v : array) value(nullptr, v);
        endArray();
    }
    void floats(const char* key, const std::vector<float>& v) {
        beginArray(key);
        for (float f : v) value(nullptr, f);
        endArray();
    }

    static QByteArray Number(float v) {
        if (!std::isfinite(v)) return "null";
        return QByteArray::fromStdString(CLocale::Format("%.9g", double(v)));
    }
    static QByteArray Quote(const QString& s) {
        QByteArray out = "\"";
        for (const char c : s.toUtf8()) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (u < 0x20) {
                out += QByteArray::fromStdString(CLocale::Format("\\u%04x", unsigned(u)));
            } else {
                out += c;
            }
        }
        out += '"';
        return out;
    }

private:
    std::vector<bool> m_first;  // per open level: nothing written yet

    void prefix(const char* key) {
        if (!m_first.empty()) {
            if (!m_first.back()) text += ',';
            m_first.back() = false;
            text += '\n';
            text += QByteArray(qsizetype(m_first.size()) * 2, ' ');
        }
        if (key) {
            text += Quote(QString::fromLatin1(key));
            text += ": ";
        }
    }
    void item(const char* key, const QByteArray& v) {
        prefix(key);
        text += v;
    }
    void open(const char* key, char bracket) {
        prefix(key);
        text += bracket;
        m_first.push_back(true);
    }
    void close(char bracket) {
        const bool empty = m_first.back();
        m_first.pop_back();
        if (!empty) {
            text += '\n';
            text += QByteArray(qsizetype(m_first.size()) * 2, ' ');
        }
        text += bracket;
    }
};

QString DateText(const QDateTime& dt) { return dt.isValid() ? dt.toString("yyyy-MM-dd HH:mm:ss") : QString(); }

void WriteRecord(Json& j, const CPileWave& r, bool curves) {
    j.beginObject();
    j.value("RecordNo", r.m_RecordNo);
    j.value("RecordCount", r.m_RecordCount);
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
    j.text += '\n';
    return j.text;
}

bool LoadForTool(CPileData& data, const QString& path, QByteArray& err) {
    try {
        data.LoadFile(path);
    } catch (const CFileException& e) {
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
    for (const QString& a : args) {
        if (a == "--curves") curves = true;
        else if (a.startsWith("--") || !path.isEmpty()) bad = true;  // an unknown option or a second file
        else path = a;
    }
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
