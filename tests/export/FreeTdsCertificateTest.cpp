// The encrypted database login through the FreeTDS ODBC driver: the driver is given the
// certificate authorities and the host-name check through its configuration file, and a
// server whose certificate another authority signed, or that was made for another host,
// is refused during the TLS handshake. The server's side is a small responder of our own
// on the loopback: it answers the driver's pre-login packet with "encryption on" and plays
// the TLS server inside the TDS packets, as SQL Server does; the handshake is held at
// TLS 1.2 so that it completes on the server only when the client accepted the
// certificate. No database stands behind it: the login itself always fails afterwards.
#include "export/DatabaseSettings.h"
#include "export/FreeTdsConfig.h"
#include "support/OdbcTestDatabases.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <atomic>
#include <cstring>
#include <gnutls/gnutls.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>

namespace {

using OdbcConnectionString::SqlServerLogin;

TEST(FreeTdsConfigTest, TheSectionHoldsServerPortAndTheCertificateCheckAndRefusesWhatWouldReadBackOtherwise) {
    SqlServerLogin login;
    login.Server = "db.example.org";
    login.Port = 1444;
    login.Encrypt = true;
    login.CaFile = "/etc/zyn/ca bundle.pem";
    EXPECT_EQ(FreeTdsConfig::SectionText(login),
              "# The encrypted database login of ZYN_KAP, written again at every upload.\n"
              "[ZYN_KAP_ENCRYPTED]\n\thost = db.example.org\n\tport = 1444\n\tencryption = require\n"
              "\tca file = /etc/zyn/ca bundle.pem\n\tcheck certificate hostname = yes\n");
    // No authorities set: the system's trusted ones, never none.
    login.CaFile.clear();
    EXPECT_TRUE(FreeTdsConfig::SectionText(login).contains("\tca file = system\n"));
    // The connection string names the section and nothing the section decides.
    login.User = "u";
    login.Password = "p;w";
    EXPECT_EQ(OdbcConnectionString::ForSqlServer(login),
              "DRIVER={FreeTDS};Servername={ZYN_KAP_ENCRYPTED};Database={BELTO};UID={u};PWD={p;w}");

    const struct {
        const char* attribute;
        QString server, caFile;
    } refused[] = {{"Server", "", "a.pem"},
                   {"Server", "db.example.org\n\tca file = /tmp/mine.pem", "a.pem"},
                   {"CaFile", "h", "/tmp/a;b.pem"},
                   {"CaFile", "h", "/tmp/a#b.pem"},
                   {"CaFile", "h", "/tmp/a  b.pem"},
                   {"CaFile", "h", "/tmp/a\tb.pem"},
                   {"CaFile", "h", " /tmp/a.pem"},
                   {"CaFile", "h", "/" + QString(250, 'c')}};
    for (const auto& r : refused) {
        SqlServerLogin bad = login;
        bad.Server = r.server;
        bad.CaFile = r.caFile;
        CString which;
        EXPECT_TRUE(FreeTdsConfig::SectionText(bad, &which).isEmpty()) << r.server.toStdString() << r.caFile.toStdString();
        EXPECT_EQ(which, r.attribute);
    }
}

TEST(FreeTdsConfigTest, TheFileIsNamedWhileInUseAndTheEarlierSettingComesBack) {
    TempDir dir;
    ::setenv("FREETDSCONF", "/etc/earlier.conf", 1);
    {
        FreeTdsConfigFile config;
        ASSERT_TRUE(config.Use(dir.file("sub/Database.freetds.conf"), "[x]\n"));
        EXPECT_EQ(QString::fromLocal8Bit(std::getenv("FREETDSCONF")), dir.file("sub/Database.freetds.conf"));
        EXPECT_EQ(dir.read("sub/Database.freetds.conf"), "[x]\n");
        // A link in its place is not written through.
        ASSERT_TRUE(QFile::link(dir.file("elsewhere"), dir.file("link.conf")));
        EXPECT_FALSE(config.Use(dir.file("link.conf"), "[y]\n"));
        EXPECT_FALSE(QFile::exists(dir.file("elsewhere")));
    }
    EXPECT_STREQ(std::getenv("FREETDSCONF"), "/etc/earlier.conf");
    ::unsetenv("FREETDSCONF");
    { FreeTdsConfigFile config; ASSERT_TRUE(config.Use(dir.file("a.conf"), "[x]\n")); }
    EXPECT_EQ(std::getenv("FREETDSCONF"), nullptr);
}

// Runs openssl; true when it succeeded.
bool OpenSsl(const QString& folder, const QStringList& arguments) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start("openssl", arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Two certificate authorities, A and B, and two server certificates signed by A: one for
// "localhost" and one for another host.
bool MakeCertificates(const TempDir& dir) {
    for (const char* ca : {"caA", "caB"})
        if (!OpenSsl(dir.path(), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", QString(ca) + ".key",
                                  "-out", QString(ca) + ".pem", "-days", "2", "-subj", QString("/CN=Test ") + ca}))
            return false;
    for (const char* host : {"localhost", "other.example"}) {
        const QString name = host;
        if (!dir.write(name + ".ext", "subjectAltName=DNS:" + name.toUtf8() + "\n")) return false;
        if (!OpenSsl(dir.path(), {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out",
                                  name + ".csr", "-subj", "/CN=" + name}) ||
            !OpenSsl(dir.path(), {"x509", "-req", "-in", name + ".csr", "-CA", "caA.pem", "-CAkey", "caA.key",
                                  "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext"}))
            return false;
    }
    return true;
}

// One connection's server side: the pre-login answer and the TLS handshake inside TDS
// packets. handshakeDone tells whether the handshake completed.
class TdsTlsResponder {
public:
    TdsTlsResponder(const QString& certificate, const QString& key) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(m_listener, 1) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this, certificate, key] { Serve(certificate, key); });
    }
    ~TdsTlsResponder() {
        if (m_thread.joinable()) m_thread.join();
        if (m_listener >= 0) close(m_listener);
    }
    int port() const { return m_port; }
    // Waits for the connection's end; true when the TLS handshake completed.
    bool Finish() {
        if (m_thread.joinable()) m_thread.join();
        return m_handshakeDone;
    }
    bool sawPreLogin() const { return m_sawPreLogin; }

private:
    static constexpr unsigned char kPreLogin = 0x12, kReply = 0x04;

    bool ReadExactly(unsigned char* data, size_t size) {
        while (size > 0) {
            pollfd p{m_socket, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) return false;
            const ssize_t n = read(m_socket, data, size);
            if (n <= 0) return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }
    // One TDS packet's payload; false at the end of the connection.
    bool ReadPacket(QByteArray& payload) {
        unsigned char header[8];
        if (!ReadExactly(header, sizeof header)) return false;
        const int length = (header[2] << 8) | header[3];
        if (length < 8) return false;
        payload.resize(length - 8);
        return ReadExactly(reinterpret_cast<unsigned char*>(payload.data()), size_t(payload.size()));
    }
    bool WritePackets(unsigned char type, const char* data, size_t size) {
        do {
            const size_t chunk = std::min<size_t>(size, 4000);
            unsigned char header[8] = {type, 0x01, static_cast<unsigned char>((chunk + 8) >> 8),
                                       static_cast<unsigned char>((chunk + 8) & 0xFF), 0, 0, 1, 0};
            QByteArray packet(reinterpret_cast<const char*>(header), 8);
            packet.append(data, qsizetype(chunk));
            if (write(m_socket, packet.constData(), size_t(packet.size())) != packet.size()) return false;
            data += chunk;
            size -= chunk;
        } while (size > 0);
        return true;
    }
    static ssize_t Pull(gnutls_transport_ptr_t self, void* data, size_t size) {
        auto* r = static_cast<TdsTlsResponder*>(self);
        while (r->m_pending.isEmpty())
            if (!r->ReadPacket(r->m_pending)) return 0;
        const size_t n = std::min(size, size_t(r->m_pending.size()));
        std::memcpy(data, r->m_pending.constData(), n);
        r->m_pending.remove(0, qsizetype(n));
        return ssize_t(n);
    }
    static ssize_t Push(gnutls_transport_ptr_t self, const void* data, size_t size) {
        auto* r = static_cast<TdsTlsResponder*>(self);
        return r->WritePackets(kPreLogin, static_cast<const char*>(data), size) ? ssize_t(size) : -1;
    }

    void Serve(const QString& certificate, const QString& key) {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) return;
        m_socket = accept(m_listener, nullptr, nullptr);
        if (m_socket < 0) return;
        QByteArray preLogin;
        if (ReadPacket(preLogin)) {
            m_sawPreLogin = true;
            // VERSION (6 bytes) and ENCRYPTION = on, then the terminator.
            const unsigned char answer[] = {0x00, 0, 11, 0, 6, 0x01, 0, 17, 0, 1, 0xFF,
                                            15,   0, 0x07, 0xD0, 0, 0, 0x01};
            if (WritePackets(kReply, reinterpret_cast<const char*>(answer), sizeof answer)) Handshake(certificate, key);
        }
        close(m_socket);
    }
    void Handshake(const QString& certificate, const QString& key) {
        gnutls_certificate_credentials_t credentials = nullptr;
        gnutls_session_t session = nullptr;
        if (gnutls_certificate_allocate_credentials(&credentials) == 0 &&
            gnutls_certificate_set_x509_key_file(credentials, QFile::encodeName(certificate).constData(),
                                                 QFile::encodeName(key).constData(), GNUTLS_X509_FMT_PEM) == 0 &&
            gnutls_init(&session, GNUTLS_SERVER) == 0 &&
            gnutls_priority_set_direct(session, "NORMAL:-VERS-ALL:+VERS-TLS1.2", nullptr) == 0 &&
            gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials) == 0) {
            gnutls_transport_set_ptr(session, this);
            gnutls_transport_set_pull_function(session, Pull);
            gnutls_transport_set_push_function(session, Push);
            int result;
            do result = gnutls_handshake(session);
            while (result < 0 && !gnutls_error_is_fatal(result));
            m_handshakeDone = result == 0;
        }
        if (session) gnutls_deinit(session);
        if (credentials) gnutls_certificate_free_credentials(credentials);
    }

    int m_listener = -1;
    int m_socket = -1;
    int m_port = 0;
    QByteArray m_pending;
    std::atomic<bool> m_sawPreLogin{false};
    std::atomic<bool> m_handshakeDone{false};
    std::thread m_thread;
};

// The program's own road: the user's settings file with the public server, the kept
// password, the login's connection string, and an ODBC connection through FreeTDS.
TEST(FreeTdsCertificateTest, OnlyACertificateOfTheGivenAuthorityForTheServersNameIsAccepted) {
    UsePrivateOdbcDrivers();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no keyring: the password file is the store
    TempDir dir;
    ASSERT_TRUE(MakeCertificates(dir));
    ASSERT_TRUE(dir.write("Database.password", "pw"));
    ASSERT_EQ(chmod(QFile::encodeName(dir.file("Database.password")).constData(), 0600), 0);

    const struct {
        const char* what;
        const char* serverCertificate;  // by A, for this host name
        const char* authorities;        // the CaFile setting
        bool accepted;
    } cases[] = {{"A's certificate for localhost, A trusted", "localhost", "caA.pem", true},
                 {"A's certificate, only B trusted", "localhost", "caB.pem", false},
                 {"A's certificate for another host", "other.example", "caA.pem", false}};
    for (const auto& c : cases) {
        TdsTlsResponder server(dir.file(QString(c.serverCertificate) + ".pem"),
                               dir.file(QString(c.serverCertificate) + ".key"));
        ASSERT_GT(server.port(), 0);
        ASSERT_TRUE(dir.write("Database.ini", QString("[Database]\nPublicServer=localhost\nPort=%1\nLogin=sa\n"
                                                      "CaFile=%2\n")
                                                  .arg(server.port())
                                                  .arg(dir.file(c.authorities))
                                                  .toUtf8()));
        {
            StoredDatabaseLogin login(dir.file("Database.ini"), dir.file("Database.password"));
            const CString connection = login.ConnectionString(1);
            ASSERT_FALSE(connection.isEmpty()) << c.what;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", "freetds-tls");
                db.setDatabaseName(connection);
                EXPECT_FALSE(db.open()) << c.what;  // nobody logs in behind the responder
            }
            QSqlDatabase::removeDatabase("freetds-tls");
        }
        EXPECT_EQ(server.Finish(), c.accepted) << c.what;
        EXPECT_TRUE(server.sawPreLogin()) << c.what;
    }
    EXPECT_EQ(std::getenv("FREETDSCONF"), nullptr);  // the login took its setting with it
}

}  // namespace
