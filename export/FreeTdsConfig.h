#pragma once
// FreeTDS's ODBC driver takes the certificate authorities and the host-name check of an
// encrypted login only from its configuration file ("ca file", "check certificate
// hostname"): a connection-string keyword for them is ignored without a word, and without
// a CA file the driver encrypts but accepts any certificate. An encrypted login therefore
// names a section of a configuration file of the program's own (Servername={section}),
// and the driver is pointed at that file through FREETDSCONF while the login is in use.
#include "export/OdbcConnectionString.h"

#include <QByteArray>

namespace FreeTdsConfig {

// The section that an encrypted connection string names.
inline constexpr const char* kSection = "ZYN_KAP_ENCRYPTED";

// The configuration text of an encrypted login: host, port, encryption required, the
// certificate authorities (the system's trusted ones when none are set) and the check of
// the host name against the certificate. Empty, with the offending attribute in *refused,
// when a value would not be read back as written: the driver's reader ends a value at
// ";" or "#", folds runs of blanks and reads lines of at most 255 bytes.
CString SectionText(const OdbcConnectionString::SqlServerLogin& login, CString* refused = nullptr);

}  // namespace FreeTdsConfig

// Keeps the configuration file of an encrypted login written and FREETDSCONF naming it
// while it lives; the variable's earlier value (or its absence) comes back when it goes.
class FreeTdsConfigFile {
public:
    FreeTdsConfigFile() = default;
    ~FreeTdsConfigFile();
    FreeTdsConfigFile(const FreeTdsConfigFile&) = delete;
    FreeTdsConfigFile& operator=(const FreeTdsConfigFile&) = delete;

    // Writes the text to the path (a regular file, never through a link) and names it in
    // FREETDSCONF; false, with the variable as it was, when the file cannot be written.
    bool Use(const CString& path, const CString& text);

private:
    bool m_bSet = false;
    bool m_bHadPrevious = false;
    QByteArray m_Previous;
};
