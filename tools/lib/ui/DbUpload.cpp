/*
 * Turns a command line into one unattended database upload. Run parses and checks the arguments
 * first, then completes the connection string, and only then builds the upload description with
 * its piles, picture painter and two callbacks. These callbacks stand in for a user at a dialog,
 * and the painter draws on a windowless document supplied by PictureHost. Messages for a failed
 * upload come from the ToolPrompts object that lives through the call.
 */
#include "tools/lib/ui/DbUpload.h"

#include "export/DatabaseUpload.h"
#include "export/OdbcConnectionString.h"
#include "model/ZYN_KAPDoc.h"
#include "print/DatabasePicture.h"
#include "print/ReportHost.h"
#include "tools/lib/ui/ToolPrompts.h"

#include <QFileInfo>
#include <QProcessEnvironment>

namespace DbUpload {

namespace {
const char* const kUsage =
    "usage: db-upload --connection STRING --wtdbh ID [--tester1 T] [--tester2 T] [--device1 D] [--device2 D]\n"
    "                 [--conclusion C] [--user-type 0|1] FILE...\n"
    "       the password is read from the environment variable ZYN_DB_PASSWORD\n";

// The report host of the pictures: a document of default settings with a file open (as
// the program's is whenever its report page is up, and the blocks lay out only then),
// no windows.
class PictureHost : public ReportHost {
public:
    PictureHost() : m_doc(CString()) { m_doc.m_bLoaded = 1; }
    CZYN_KAPDoc& Document() override { return m_doc; }

private:
    CZYN_KAPDoc m_doc;
};
}  // namespace

int Run(const QStringList& args, QByteArray& out, QByteArray& err) {
    QString connection;
    LinkCodeValues values;
    QStringList files;
    bool haveNumber = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = nullptr;
        // A matched option only records where its value goes; the shared code below fetches the
        // value. The --wtdbh branch also sets haveNumber, so an omitted option yields the usage
        // text while an empty value gets its own message.
        if (a == "--connection") target = &connection;
        else if (a == "--wtdbh") target = &values.WTDBH, haveNumber = true;
        else if (a == "--tester1") target = &values.SYR1;
        else if (a == "--tester2") target = &values.SYR2;
        else if (a == "--device1") target = &values.SBMCBH1;
        else if (a == "--device2") target = &values.SBMCBH2;
        else if (a == "--conclusion") target = &values.JLYJY;
        if (target || a == "--user-type") {
            if (i + 1 >= args.size()) {
                err = "db-upload: " + a.toUtf8() + " needs a value\n" + kUsage;
                return 2;
            }
            // The increment consumes the value, so the loop does not see it again as a file or
            // option. Even a value beginning with "--" is accepted here. When an option is
            // repeated, the last value wins.
            const QString value = args[++i];
            if (target) *target = value;
            else if (value == "0" || value == "1") values.UserType = value.toInt();
            else {
                err = QByteArray("db-upload: --user-type is 0 or 1\n") + kUsage;
                return 2;
            }
        } else if (a.startsWith("--")) {
            err = "db-upload: unknown option " + a.toUtf8() + "\n" + kUsage;
            return 2;
        } else {
            files << a;
        }
    }
    if (connection.isEmpty() || !haveNumber || files.isEmpty()) {
        err = kUsage;
        return 2;
    }
    if (values.WTDBH.isEmpty()) {
        err = "db-upload: the commission number is empty\n";
        return 2;
    }
    CString why;
    // An empty result means refusal, with the reason in why. This happens before any upload object
    // exists, so a rejected string ends with status 2.
    const CString full =
        OdbcConnectionString::WithPassword(connection, QProcessEnvironment::systemEnvironment().value("ZYN_DB_PASSWORD"), &why);
    if (full.isEmpty()) {
        err = "db-upload: " + why.toUtf8() + "\n";
        return 2;
    }

    ToolPrompts prompts;
    PictureHost host;
    QStringList paths;
    DatabaseUploadRoad road;
    for (int i = 0; i < files.size(); ++i) {
        paths << QFileInfo(files[i]).absoluteFilePath();
        // Numbers are one more than the index in paths: the first file gets 1 and sits at
        // paths[0]. The list is complete before the painter is built from it.
        road.Piles.push_back({i + 1, paths.back()});
    }
    ProjectBlockPainter painter(host, nullptr, paths);
    road.Painter = &painter;
    int asked = 0;
    // The dialog's values once; a number that exists already ends the upload.
    road.AskValues = [&](LinkCodeValues& v) {
        // The first call sees asked at 0 and supplies the values; a second call sees 1 and returns
        // false, since repeating the same number could not help.
        if (asked++) return false;
        v = values;
        return true;
    };
    road.ConnectionString = [&](int) { return full; };
    if (UploadToDatabase(road) != 1) {
        err = "db-upload: the upload failed: " + prompts.Messages();
        if (prompts.Messages().isEmpty()) err += "\n";
        return 1;
    }
    out = "uploaded " + values.WTDBH.toUtf8() + "\n";
    return 0;
}

}  // namespace DbUpload
