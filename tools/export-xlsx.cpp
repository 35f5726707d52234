// export-xlsx FILE OUT.xlsx: writes the spreadsheet of a pile data file, one worksheet
// per record. A failure gives a non-zero exit status and the reason on standard error.
#include "tools/lib/ui/ExportXlsx.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QByteArray out, err;
    const int status = ExportXlsx::Run(app.arguments().mid(1), out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return status;
}
