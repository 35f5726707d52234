// db-upload --connection STRING --wtdbh ID [...] FILE...: uploads pile data files to the
// commission database as the program's database dialog does. The password comes from
// ZYN_DB_PASSWORD only. A failure gives a non-zero exit status and the reason on
// standard error.
#include "tools/lib/ui/DbUpload.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // The pictures draw text, which wants a GUI application (offscreen is enough).
    QGuiApplication app(argc, argv);
    QByteArray out, err;
    const int status = DbUpload::Run(app.arguments().mid(1), out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return status;
}
