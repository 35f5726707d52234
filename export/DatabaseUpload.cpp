#include "export/DatabaseUpload.h"

#include "export/PilePicture.h"
#include "model/PileData.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char* const kCountSql = "SELECT COUNT(*) FROM ZDC_M WHERE WTDBH = ?";
const char* const kInsertMSql = "INSERT INTO ZDC_M (WTDBH, SYR1, SYR2, SBMCBH1, SBMCBH2, JLYJY) VALUES (?, ?, ?, ?, ?, ?)";
const char* const kInsertSSql =
    "INSERT INTO ZDC_S (WTDBH, XH, ZBH, SCZJ, SYRQ, Defect0, Defect1, PileCA, IntegrityClass, IntegrityInf, "
    "PileLen, pic) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

void TellApp(const char* text) { Prompts().PlainMessageBox(CString::fromUtf8(text), AppMessageCaption(), MB_OK); }

// A database error in the box captioned "错误提示", with the driver's own text.
struct DatabaseError {
    CString text;
};
[[noreturn]] void Fail(const QSqlError& error) {
    throw DatabaseError{error.text().isEmpty() ? CString("Unknown database error") : error.text()};
}

void Exec(QSqlQuery& q, const char* sql, const QVariantList& values) {
    if (!q.prepare(QString::fromLatin1(sql))) Fail(q.lastError());
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) Fail(q.lastError());
}

// One ODBC connection of its own, removed when it goes.
class ScopedConnection {
public:
    explicit ScopedConnection(const CString& connectionString) {
        static QAtomicInt counter;
        m_Name = QString("zyn-upload-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", m_Name);
        // The user and password are inside the connection string; the separate
        // arguments stay empty, as the driver would append them unquoted.
        db.setDatabaseName(connectionString);
    }
    ~ScopedConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_Name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_Name);
    }
    QSqlDatabase Database() const { return QSqlDatabase::database(m_Name, false); }

private:
    QString m_Name;
};

enum class Outcome { Done, Duplicate };

Outcome Upload(QSqlDatabase& db, const LinkCodeValues& v, const DatabaseUploadRoad& road) {
    {
        QSqlQuery count(db);
        Exec(count, kCountSql, {v.WTDBH});
        if (!count.next()) Fail(count.lastError());
        if (count.value(0).toLongLong() > 0) return Outcome::Duplicate;
    }
    if (!db.transaction()) Fail(db.lastError());
    try {
        QSqlQuery q(db);
        Exec(q, kInsertMSql, {v.WTDBH, v.SYR1, v.SYR2, v.SBMCBH1, v.SBMCBH2, v.JLYJY});
        for (const UploadPile& pile : road.Piles) {
            CPileData data;
            data.LoadFile(pile.Path);
            PileUploadRow row;
            if (!PileUploadValues(data, row)) continue;
            const QByteArray picture = PilePictureBytes(road.Painter, pile.Path);
            // float32 values are bound as the doubles they are exactly.
            Exec(q, kInsertSSql,
                 {v.WTDBH, pile.XH, row.ZBH, double(row.SCZJ), row.SYRQ, double(row.Defect0), double(row.Defect1),
                  row.PileCA, row.IntegrityClass, row.IntegrityInf, double(row.PileLen), picture});
        }
        if (!db.commit()) Fail(db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
    return Outcome::Done;
}

}  // namespace

double AutomationDate(const QDateTime& when) {
    if (!when.isValid()) return 0.0;
    const QDate epoch(1899, 12, 30);
    const double days = double(epoch.daysTo(when.date()));
    const double fraction = double(when.time().msecsSinceStartOfDay()) / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight of the day, as
    // automation dates do (the sign belongs to the day alone).
    return days < 0 ? days - fraction : days + fraction;
}

bool PileUploadValues(const CPileData& pile, PileUploadRow& row) {
    const CPileWave* r = pile.m_CurrentRecord >= 0 ? pile.Record(pile.m_CurrentRecord) : nullptr;
    if (!r) return false;
    row.ZBH = pile.m_PileNumber;
    row.SCZJ = pile.m_Diameter;
    row.SYRQ = AutomationDate(pile.m_BuildDate);
    row.Defect0 = r->m_Defects.size() >= 1 ? r->DepthAtSample(r->m_Defects[0].Sample) : 0.0f;
    row.Defect1 = r->m_Defects.size() >= 2 ? r->DepthAtSample(r->m_Defects[1].Sample) : 0.0f;
    row.PileCA = pile.m_WaveSpeed;
    row.IntegrityClass = pile.m_ClassText;
    row.IntegrityInf = pile.m_Description;
    row.PileLen = pile.m_Length;
    return true;
}

int UploadToDatabase(const DatabaseUploadRoad& road) {
    // A duplicate number asks again: a loop, so that any number of retries costs nothing.
    for (;;) {
        LinkCodeValues values;
        if (!road.AskValues || !road.AskValues(values)) return -1;
        const CString connection = road.ConnectionString ? road.ConnectionString(values.UserType) : CString();
        if (connection.isEmpty() || !QSqlDatabase::isDriverAvailable("QODBC")) {
            TellApp("初始化数据源失败！");
            return -1;
        }
        try {
            ScopedConnection scoped(connection);
            QSqlDatabase db = scoped.Database();
            if (!db.open()) Fail(db.lastError());
            if (Upload(db, values, road) == Outcome::Done) return 1;
            TellApp("该委托单编号已存在，请重新输入");
        } catch (const DatabaseError& e) {
            Prompts().PlainMessageBox(e.text, CString::fromUtf8("错误提示"), MB_OK);
            return -1;
        } catch (const CFileException& e) {
            // The failed file is named; nothing of the upload was kept.
            Prompts().PlainMessageBox(e.GetErrorMessage(UiLanguage::IsEnglish()), AppMessageCaption(),
                                      MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
    }
}
