#include "export/DatabaseSettings.h"

#include "platform/IniFile.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <qt6keychain/keychain.h>

namespace {
const char* const kSection = "Database";
const char* const kKeyringService = "ZYN_KAP database";
const char* const kKeyringKey = "password";
}  // namespace

DatabaseSettings LoadDatabaseSettings(const CString& iniPath) {
    DatabaseSettings s;
    s.LanServer = GetPrivateProfileString(kSection, "LanServer", "", iniPath);
    s.PublicServer = GetPrivateProfileString(kSection, "PublicServer", "", iniPath);
    s.Port = GetPrivateProfileInt(kSection, "Port", 1433, iniPath);
    s.Login = GetPrivateProfileString(kSection, "Login", "", iniPath);
    s.Driver = GetPrivateProfileString(kSection, "Driver", "FreeTDS", iniPath);
    s.LanEncrypt = GetPrivateProfileInt(kSection, "LanEncrypt", 0, iniPath) != 0;
    s.PublicEncrypt = GetPrivateProfileInt(kSection, "PublicEncrypt", 1, iniPath) != 0;
    s.CaFile = GetPrivateProfileString(kSection, "CaFile", "", iniPath);
    return s;
}

CString ReadDatabasePassword(const CString& fallbackFile) {
    QKeychain::ReadPasswordJob job(kKeyringService);
    job.setAutoDelete(false);
    job.setKey(kKeyringKey);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() == QKeychain::NoError) return job.textData();
    // No keyring: the file, only when nobody but its owner may read or change it.
    const QFileInfo info(fallbackFile);
    if (fallbackFile.isEmpty() || !info.isFile() || info.isSymLink()) return CString();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther;
    if (info.permissions() & others) return CString();
    QFile file(fallbackFile);
    if (!file.open(QIODevice::ReadOnly)) return CString();
    return QString::fromUtf8(file.read(4096)).trimmed();
}

CString DatabaseConnectionString(const DatabaseSettings& settings, int userType, const CString& password) {
    OdbcConnectionString::SqlServerLogin login;
    login.Driver = settings.Driver;
    login.Server = userType == 1 ? settings.PublicServer : settings.LanServer;
    login.Port = settings.Port;
    login.User = settings.Login;
    login.Password = password;
    login.Encrypt = userType == 1 ? settings.PublicEncrypt : settings.LanEncrypt;
    login.CaFile = settings.CaFile;
    return OdbcConnectionString::ForSqlServer(login);
}
