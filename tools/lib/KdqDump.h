#pragma once
// What kdq-dump prints: a loaded pile data file as JSON whose keys are the member names
// without their m_ prefix. Numbers are written in the C locale, floats with nine
// significant digits (enough to give every float32 back exactly); NaN and infinity as null.
#include <QByteArray>
#include <QStringList>

class CPileData;

namespace KdqDump {
// The JSON text of the pile data; with curves, every record's edited and display curves and
// its up-going wave too.
QByteArray ToJson(const CPileData& data, bool curves);
// Loads a data file for a tool: false with the exception's cause in err when it fails.
bool LoadForTool(CPileData& data, const QString& path, QByteArray& err);
// The whole program: args = FILE [--curves]. Returns the exit status; the JSON goes to out,
// a usage or load error (the exception's cause) to err.
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace KdqDump
