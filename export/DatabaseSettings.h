#pragma once
// Where the commission server is and how to log in: the LAN and the public server
// (port 1433), the login and the driver, kept in an INI file of the user's; the password
// is kept in the desktop keyring, or where none runs in a file only the user can read,
// never in the settings file. The public server is reached encrypted with its
// certificate checked; the LAN server only when its setting asks.
#include "export/FreeTdsConfig.h"
#include "export/OdbcConnectionString.h"
#include "platform/WinTypes.h"

struct DatabaseSettings {
    CString LanServer;
    CString PublicServer;
    int Port = 1433;
    CString Login;
    CString Driver = "FreeTDS";
    bool LanEncrypt = false;
    bool PublicEncrypt = true;
    CString CaFile;  // certificate authorities of the encrypted login (empty: the system's)
};

// Section [Database] of the INI file: LanServer, PublicServer, Port, Login, Driver,
// LanEncrypt, PublicEncrypt, CaFile.
DatabaseSettings LoadDatabaseSettings(const CString& iniPath);

// The password: the keyring's entry, else the fallback file when it is a regular file
// that only its owner can read or write; empty when there is none.
CString ReadDatabasePassword(const CString& fallbackFile);
// Keeps the password in the keyring, else in the fallback file, written for its owner
// alone. False when neither could take it.
bool StoreDatabasePassword(const CString& password, const CString& fallbackFile);

// The login of one upload: the connection string for the user type chosen in the
// commission dialog, and word of an upload that went through.
class DatabaseLogin {
public:
    virtual ~DatabaseLogin() = default;
    // Empty when no connection can be made (the upload then says so).
    virtual CString ConnectionString(int userType) = 0;
    virtual void Uploaded() {}
};

// The login from the user's settings file and the stored password. Without a stored
// password (and with a login name set) the password is asked; it is kept only once an
// upload with it went through, so a mistyped one is asked again next time. An encrypted
// login's FreeTDS configuration is written beside the settings file
// ("Database.freetds.conf") and used while the login lives.
class StoredDatabaseLogin : public DatabaseLogin {
public:
    StoredDatabaseLogin(const CString& settingsFile, const CString& passwordFile);
    CString ConnectionString(int userType) override;
    void Uploaded() override;

private:
    DatabaseSettings m_Settings;
    CString m_ConfigFile;
    FreeTdsConfigFile m_Config;
    CString m_PasswordFile;
    CString m_Password;
    bool m_bRead = false;   // the stored password was looked up
    bool m_bAsked = false;  // the password was typed in this upload
};
