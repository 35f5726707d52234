// export-xlsx FILE OUT.xlsx: writes the spreadsheet of a pile data file, one worksheet
// per record. A failure gives a non-zero exit status and the reason on standard error.
#include "tools/lib/ToolOutput.h"
#include "tools/lib/ui/ExportXlsx.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return ToolOutput::RunAndWrite(app.arguments().mid(1), ExportXlsx::Run);
}
