/*
 * Builds the paths of the program's files from two kinds of base folder. The data folder comes
 * from a write test on the program's own folder, with a per-user fallback, while UserConfigFile
 * joins a file name to the per-user configuration folder without a test.
 */
#include "model/AppPaths.h"

#include "model/StringHelpers.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

CString WithSeparator(const CString& folder) {
    CString f = QDir::cleanPath(folder);
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

// Folder permissions say little (root, network shares, read-only mounts): try a file.
bool CanCreateFileIn(const CString& folder) {
    if (folder.isEmpty() || !QDir(folder).exists()) return false;
    // Opening creates a real file under a unique name; QTemporaryFile deletes it when probe goes
    // out of scope.
    QTemporaryFile probe(WithSeparator(folder) + QStringLiteral(".zyn-write-XXXXXX"));
    return probe.open();
}

}  // namespace

CString ChooseDataDirectory(const CString& preferred, const CString& fallback) {
    if (CanCreateFileIn(preferred)) return WithSeparator(preferred);
    QDir().mkpath(fallback);
    return WithSeparator(fallback);
}

CString AppDataDirectory() {
    // The write test runs once, on the first call, so the paths stay in one folder for the rest of
    // the run.
    static const CString chosen = [] {
        CString appDir;
        GetAppDirectory(appDir);
        return ChooseDataDirectory(appDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }();
    return chosen;
}

CString SettingsFilePath() { return AppDataDirectory() + QStringLiteral("ZYN_KAP(DQ).xml"); }

CString TempDirectory() { return AppDataDirectory() + QStringLiteral("Temp/"); }

namespace {
CString UserConfigFile(const char* name) {
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)) +
           QString::fromLatin1(name);
}
}  // namespace

CString ConfigIniPath() { return UserConfigFile("Config.ini"); }

CString DatabaseSettingsPath() { return UserConfigFile("Database.ini"); }

CString DatabasePasswordPath() { return UserConfigFile("Database.password"); }
