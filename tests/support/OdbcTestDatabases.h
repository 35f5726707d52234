#pragma once
// Real databases for the upload tests, reached over unixODBC with a private
// odbcinst.ini (ODBCSYSINI) naming the SQLite and PostgreSQL drivers: a SQLite file, and
// a throw-away PostgreSQL 15 cluster in a temporary folder on a free loopback port, run
// as the postgres user (the server refuses root) and stopped at the end.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

inline const char* kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
inline const char* kPostgresOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";
inline const char* kFreeTdsOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so";
inline const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

// A loopback port that nothing listened on a moment ago (0 when none could be had).
inline int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t size = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// Installs the private driver list once per test program.
inline void UsePrivateOdbcDrivers() {
    static QTemporaryDir dir(QDir::tempPath() + "/zyn-odbc-XXXXXX");
    static bool done = false;
    if (done) return;
    done = true;
    QFile ini(dir.filePath("odbcinst.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QString("[SQLite3]\nDriver=%1\n\n[PostgreSQL]\nDriver=%2\n\n[FreeTDS]\nDriver=%3\n")
                  .arg(kSqliteOdbcDriver, kPostgresOdbcDriver, kFreeTdsOdbcDriver)
                  .toUtf8());
    ini.close();
    setenv("ODBCSYSINI", QFile::encodeName(dir.path()).constData(), 1);
    setenv("ODBCINI", QFile::encodeName(dir.filePath("odbc.ini")).constData(), 1);
}

// Runs SQL on a connection string of the test's own (schema, read-back).
class TestSql {
public:
    explicit TestSql(const QString& connection) : m_name(QString("zyn-test-sql-%1").arg(++Counter())) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", m_name);
        db.setDatabaseName(connection);
        m_ok = db.open();
        m_error = db.lastError().text();
    }
    ~TestSql() {
        { QSqlDatabase::database(m_name, false).close(); }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    bool exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const bool done = q.exec(sql);
        m_error = q.lastError().text();
        return done;
    }
    // Every row of a query, each a list of its values.
    std::vector<QVariantList> rows(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        std::vector<QVariantList> out;
        if (!q.exec(sql)) {
            m_error = q.lastError().text();
            return out;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row.append(q.value(i));
            out.push_back(row);
        }
        return out;
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
    QString m_name;
    bool m_ok = false;
    QString m_error;
};

// A PostgreSQL cluster of its own; Start() says why it could not start.
class TestPostgres {
public:
    // The PostgreSQL driver takes no quoted values, so the password is a plain one.
    static constexpr const char* kPassword = "pg-Secret_1";

    ~TestPostgres() { Stop(); }

    QString Start() {
        struct passwd* pw = getpwnam("postgres");
        if (!pw) return "SKIP: no postgres system user to run the server";
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zyn-pg-XXXXXX");
        if (!m_dir->isValid()) return "no temporary folder";
        if (chown(QFile::encodeName(m_dir->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) return "chown failed";
        const QString pwfile = m_dir->filePath("pw");
        {
            QFile f(pwfile);
            f.open(QIODevice::WriteOnly);
            f.write(kPassword);
        }
        chown(QFile::encodeName(pwfile).constData(), pw->pw_uid, pw->pw_gid);
        QString log;
        if (!Run({QString(kPostgresBin) + "/initdb", "-D", Data(), "-U", "postgres", "-A", "scram-sha-256",
                  "--pwfile", pwfile, "-E", "UTF8", "--locale=C", "--no-sync"},
                 log))
            return "initdb failed: " + log;
        m_port = FreeLoopbackPort();
        if (!m_port) return "no free port";
        if (!Run({QString(kPostgresBin) + "/pg_ctl", "-D", Data(), "-l", m_dir->filePath("log"), "-w", "-t", "60",
                  "-o", QString("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_port).arg(m_dir->path()),
                  "start"},
                 log))
            return "pg_ctl start failed: " + log;
        m_running = true;
        return QString();
    }
    void Stop() {
        if (!m_running) return;
        QString log;
        Run({QString(kPostgresBin) + "/pg_ctl", "-D", Data(), "-m", "immediate", "-w", "stop"}, log);
        m_running = false;
    }
    // The connection string, with the password inside it as the upload gives it.
    QString Connection() const {
        return ConnectionWithoutPassword() + ";PWD=" + kPassword;
    }
    QString ConnectionWithoutPassword() const {
        return QString("DRIVER={PostgreSQL};Server=127.0.0.1;Port=%1;Database=postgres;UID=postgres;"
                       "ByteaAsLongVarBinary=1")
            .arg(m_port);
    }

private:
    QString Data() const { return m_dir->filePath("data"); }
    static bool Run(const QStringList& command, QString& log) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory("/tmp");
        p.start("runuser", QStringList{"-u", "postgres", "--"} + command);
        const bool finished = p.waitForFinished(120000);
        log = QString::fromLocal8Bit(p.readAll());
        return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
    bool m_running = false;
};
