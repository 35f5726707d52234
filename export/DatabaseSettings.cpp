/*
 * Loads the server settings, fetches or stores the password, and joins both into an ODBC
 * connection string. StoredDatabaseLogin holds the state of this: ConnectionString looks the
 * password up once and asks for it if none was found, and Uploaded stores a typed one. Uploaded
 * therefore has to follow ConnectionString on the same object and be called only when the upload
 * went through.
 */
#include "export/DatabaseSettings.h"

#include "platform/IniFile.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <qt6keychain/keychain.h>
#include <sys/stat.h>

namespace {
const char* const kSection = "Database";

// The server of the user type: 0 the LAN server, 1 the public one.
const CString& ServerFor(const DatabaseSettings& settings, int userType) {
    // Any value other than 1 picks the LAN server; the choice of encryption below follows the same
    // rule.
    return userType == 1 ? settings.PublicServer : settings.LanServer;
}
const char* const kKeyringService = "ZYN_KAP database";
const char* const kKeyringKey = "password";
constexpr qint64 kMaxPasswordFile = 4096;

// Runs a keyring job to its end; true when the keyring did what was asked.
bool RunKeyringJob(QKeychain::Job& job) {
    // A keyring job deletes itself after finishing by default. These jobs live on the caller's
    // stack and are still read after the loop, so that must be off.
    job.setAutoDelete(false);
    job.setKey(kKeyringKey);
    QEventLoop loop;
    // Connected before the start so that the end of the job cannot be missed. The local loop makes
    // the call wait, yet other events are still handled meanwhile.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

// The login for the user type (0 LAN, 1 public).
OdbcConnectionString::SqlServerLogin DatabaseSqlServerLogin(const DatabaseSettings& settings, int userType,
                                                            const CString& password) {
    OdbcConnectionString::SqlServerLogin login;
    login.Driver = settings.Driver;
    login.Server = ServerFor(settings, userType);
    login.Port = settings.Port;
    login.User = settings.Login;
    login.Password = password;
    login.Encrypt = userType == 1 ? settings.PublicEncrypt : settings.LanEncrypt;
    login.CaFile = settings.CaFile;
    return login;
}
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
    // Any keyring error leads on to the file, a missing entry as well as a missing keyring.
    if (RunKeyringJob(job)) return job.textData();
    // No keyring: the file, only when nobody but its owner may read or change it.
    if (fallbackFile.isEmpty()) return CString();
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the regular-file test. Mode 0600
    // passes, while 0640 is refused for its group bit.
    if (::lstat(QFile::encodeName(fallbackFile).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid())
        return CString();
    QByteArray bytes;
    if (!WholeFile::Read(fallbackFile, kMaxPasswordFile, bytes, WholeFile::Links::Refuse).ok()) return CString();
    // Trimming drops the line end that a text editor leaves behind the password.
    return QString::fromUtf8(bytes).trimmed();
}

bool StoreDatabasePassword(const CString& password, const CString& fallbackFile) {
    QKeychain::WritePasswordJob job(kKeyringService);
    job.setTextData(password);
    if (RunKeyringJob(job)) {
        // The keyring holds it now: no copy stays in a file.
        if (!fallbackFile.isEmpty() && WholeFile::Check(fallbackFile, WholeFile::Links::Refuse).ok())
            QFile::remove(fallbackFile);
        return true;
    }
    if (fallbackFile.isEmpty()) return false;
    QDir().mkpath(QFileInfo(fallbackFile).absolutePath());
    return WholeFile::Write(fallbackFile, password.toUtf8(), WholeFile::Links::Refuse, WholeFile::Access::OwnerOnly)
        .ok();
}

StoredDatabaseLogin::StoredDatabaseLogin(const CString& settingsFile, const CString& passwordFile)
    : m_Settings(LoadDatabaseSettings(settingsFile)),
      m_ConfigFile(QFileInfo(settingsFile).absoluteDir().filePath("Database.freetds.conf")),
      m_PasswordFile(passwordFile) {}

CString StoredDatabaseLogin::ConnectionString(int userType) {
    // No server, no connection: the password is not asked for.
    if (ServerFor(m_Settings, userType).trimmed().isEmpty()) return CString();
    // The flag is set even when nothing was found, so the keyring is asked only once per object.
    if (!m_bRead) {
        m_Password = ReadDatabasePassword(m_PasswordFile);
        m_bRead = true;
    }
    // With an empty login name there is no user to ask about, and the string is built without a
    // password.
    if (m_Password.isEmpty() && !m_Settings.Login.isEmpty()) {
        const bool english = UiLanguage::IsEnglish();
        const CString caption = english ? CString("Database login") : CString::fromUtf8("数据库登录");
        const CString label = english ? QString("Password of the database user %1:").arg(m_Settings.Login)
                                      : QString::fromUtf8("数据库用户 %1 的密码：").arg(m_Settings.Login);
        CString typed;
        // A cancelled prompt leaves m_Password empty, so the next call asks again.
        if (!Prompts().GetPassword(caption, label, typed)) return CString();
        m_Password = typed;
        m_bAsked = true;
    }
    const OdbcConnectionString::SqlServerLogin login = DatabaseSqlServerLogin(m_Settings, userType, m_Password);
    if (login.Encrypt) {
        const CString config = FreeTdsConfig::SectionText(login);
        // An encrypted login whose configuration cannot be made or put to use gives no connection
        // string at all.
        if (config.isEmpty() || !m_Config.Use(m_ConfigFile, config)) return CString();
    }
    return OdbcConnectionString::ForSqlServer(login);
}

void StoredDatabaseLogin::Uploaded() {
    if (m_bAsked && !m_Password.isEmpty()) StoreDatabasePassword(m_Password, m_PasswordFile);
    // Cleared so that a further upload with this object does not store the same password again.
    m_bAsked = false;
}
