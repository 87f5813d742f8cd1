/*
 * Builds new SQLite hotel databases and fills them with sample data. CreateEmbeddedDatabase opens
 * a TKorvaneDB on a temporary ".creating" file, runs the creation script from the Qt resource
 * batch by batch, optionally calls FillDemoHotel, and folds the write-ahead log into the main file
 * before renaming it into place. FillDemoHotel and AddDemoReservations share Inserter, which
 * prepares three INSERT statements once and binds them for each reservation. Both wrap their
 * inserts in transactions and roll back on the first failed statement.
 */
#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/runvalues.h"
#include "core/database/sqlbatches.h"
#include "core/database/sqlliterals.h"
#include "core/database/tkorvanedb.h"
#include "core/util/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

static void initResources()
{
    // Registers the compiled-in datamodule resource so that the ":/sql/" path can be opened.
    Q_INIT_RESOURCE(datamodule);
}

QString EmbeddedCreationScript()
{
    initResources();
    QFile f(QStringLiteral(":/sql/sqlite-create.sql"));
    // An unreadable resource yields an empty script rather than an error text.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

namespace {

const char *const kFirstNames[] = {"Ahmet",   "Ayşe",  "Mehmet", "Fatma", "Mustafa", "Zeynep", "Ali",    "Elif",
                                   "Hüseyin", "Emine", "Hasan",  "Şükrü", "İbrahim", "Gülşen", "Çağrı",  "Özlem",
                                   "Hans",    "Anna",  "John",   "Maria", "Olga",    "Pierre", "Giulia", "Ömer"};
const char *const kLastNames[] = {"Yılmaz", "Kaya",    "Demir",  "Şahin", "Çelik",   "Yıldız", "Yıldırım", "Öztürk",
                                  "Aydın",  "Özdemir", "Arslan", "Doğan", "Kılıç",   "Aslan",  "Çetin",    "Koç",
                                  "Müller", "Schmidt", "Smith",  "Rossi", "Ivanova", "Dubois", "Güneş",    "O'Neil"};

QString isoDate(const QDate &d)
{
    // Dates are written as text with a zero time part. isoTime(14, 0) likewise gives "14:00:00".
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}
QString isoTime(int h, int m)
{
    return QTime(h, m).toString(QStringLiteral("HH:mm:ss"));
}

// Runs an already prepared and bound query. The error text is filled only when the caller passed a
// place for it.
bool exec(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = SqlErrorText(q.lastError());
    return false;
}

// The three statements are prepared once and rebound per row. SHARENO, ANAHTAR and SUBEID are
// fixed in the SQL, and MKARTNO and CO are also fixed.
struct Inserter {
    QSqlQuery res, guest, folio;
    explicit Inserter(const QSqlDatabase &db) : res(db), guest(db), folio(db)
    {
        res.prepare(QStringLiteral("INSERT INTO RES (KNO,ACENTAID,DURUM,ADI,KISI,ODANO,ODA,CITARIHI,COUTTARIHI,CISAATI,"
                                   "COSAATI,SHARENO,ANAHTAR,SUBEID) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,0,1)"));
        guest.prepare(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID,AD,SOYAD,KLIMITI,MKARTNO,CI,CO) "
                                     "VALUES (?,?,?,?,?,?,NULL,?,0)"));
        folio.prepare(
            QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,KISINO,TARIH,ACIKLAMA,BORC,ALACAK) VALUES (?,?,?,?,?,0)"));
    }

    // One reservation with its guests; "inHouse" stays arrived before today.
    bool add(int kno, int mid, QRandomGenerator &rng, const QStringList &rooms, bool inHouse, QString *error)
    {
        const QDate today = Clock::today();
        // bounded(lo, hi) excludes hi. An in-house stay arrived 0 to 4 days ago and leaves 1 to 6
        // days ahead. A reservation arrives 0 to 7 days ahead and stays 1 to 7 nights.
        const QDate arrival = inHouse ? today.addDays(-int(rng.bounded(0, 5))) : today.addDays(int(rng.bounded(0, 8)));
        const QDate departure =
            inHouse ? today.addDays(int(rng.bounded(1, 7))) : arrival.addDays(int(rng.bounded(1, 8)));
        const int guests = int(rng.bounded(1, 4));
        // rooms must not be empty. FillDemoHotel inserts forty rooms first, and
        // AddDemoReservations falls back to "101".
        const QString room = rooms.at(int(rng.bounded(rooms.size())));
        const QString last = QString::fromUtf8(kLastNames[rng.bounded(int(sizeof kLastNames / sizeof *kLastNames))]);
        res.bindValue(0, kno);
        // An agency id from 1 to 5, matching the five agencies FillDemoHotel inserts.
        res.bindValue(1, int(rng.bounded(1, 6)));
        res.bindValue(2, inHouse ? QStringLiteral("I") : QStringLiteral("R"));
        // The reservation carries the upper-cased last name, while the first guest keeps it in its
        // original case.
        res.bindValue(3, last.toUpper());
        res.bindValue(4, guests);
        res.bindValue(5, room);
        res.bindValue(6, 1);   // one room
        res.bindValue(7, isoDate(arrival));
        res.bindValue(8, isoDate(departure));
        res.bindValue(9, isoTime(14, 0));
        res.bindValue(10, isoTime(12, 0));
        if (!exec(res, error))
            return false;
        for (int sira = 1; sira <= guests; ++sira) {
            guest.bindValue(0, kno);
            guest.bindValue(1, sira);
            // Guest ids run on from mid, and callers advance mid by 3, the most guests a
            // reservation gets. With mid 1 the guests get 1 to 3 and the next reservation starts
            // at 4, so ids never collide.
            guest.bindValue(2, mid + sira - 1);
            guest.bindValue(3,
                            QString::fromUtf8(kFirstNames[rng.bounded(int(sizeof kFirstNames / sizeof *kFirstNames))]));
            guest.bindValue(
                4,
                sira == 1 ? last
                          : QString::fromUtf8(kLastNames[rng.bounded(int(sizeof kLastNames / sizeof *kLastNames))]));
            // Only the first guest gets a credit limit.
            guest.bindValue(5, sira == 1 ? 5000.0 : 0.0);
            guest.bindValue(6, inHouse ? 1 : 0);
            if (!exec(guest, error))
                return false;
            if (inHouse && sira == 1) {
                folio.bindValue(0, kno);
                folio.bindValue(1, QStringLiteral("1"));
                folio.bindValue(2, isoDate(arrival));
                folio.bindValue(3, QStringLiteral("Oda Ücreti"));
                // One posting per in-house stay, on the first guest: 100 to 399 times 10, that is
                // 1000 to 3990 in steps of 10.
                folio.bindValue(4, double(rng.bounded(100, 400)) * 10.0);
                if (!exec(folio, error))
                    return false;
            }
        }
        return true;
    }
};

QStringList roomNumbers(const QSqlDatabase &db)
{
    QStringList rooms;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT ODANO FROM ODALAR ORDER BY ODANO"));
    while (q.next())
        rooms << q.value(0).toString();
    return rooms;
}

int maxOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // A failed query, or NULL from MAX on an empty table, gives 0, so numbering then starts at 1.
    return q.exec(sql) && q.next() ? q.value(0).toInt() : 0;
}

}   // namespace

bool FillDemoHotel(TKorvaneDB &db, QString *error)
{
    QSqlDatabase qdb = db.database(error);
    if (!qdb.isOpen())
        return false;
    if (!db.BeginTrans()) {
        if (error)
            *error = SqlErrorText(qdb.lastError());
        return false;
    }
    // One branch, one warehouse and five agencies, the agencies in a single multi-row insert.
    const QStringList fixed = {
        QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'MRK','MERKEZ')"),
        QStringLiteral("INSERT INTO DEPO (DEPOID,KODU,ADI,SUBEID) VALUES (1,'ANA','ANA DEPO',1)"),
        QStringLiteral(
            "INSERT INTO ACENTA (ACENTAID,KODU,ADI) VALUES (1,'WALKIN','Kapıdan Müşteri'),"
            "(2,'TUI','TUI Deutschland'),(3,'ETS','ETS Tur'),(4,'JOLLY','Jolly Tur'),(5,'BOOKING','Booking.com')"),
    };
    QSqlQuery q(qdb);
    for (const QString &s : fixed) {
        if (!q.exec(s)) {
            if (error)
                *error = SqlErrorText(q.lastError());
            db.RollbackTrans();
            return false;
        }
    }
    QSqlQuery room(qdb);
    room.prepare(QStringLiteral("INSERT INTO ODALAR (ODANO,ODATIPI,KAT,YATAK,DURUM,SUBEID) VALUES (?,?,?,?,1,1)"));
    for (int floor = 1; floor <= 2; ++floor) {
        for (int n = 1; n <= 20; ++n) {
            // Floors 1 and 2 with n from 1 to 20 give rooms 101 to 120 and 201 to 220. Multiples
            // of 5 are SUIT, other odd numbers DBL and even numbers TRP. Odd rooms have 2 beds and
            // even rooms 3, so room 110 is a SUIT with 3 beds.
            room.bindValue(0, QString::number(floor * 100 + n));
            room.bindValue(1,
                           n % 5 == 0  ? QStringLiteral("SUIT")
                               : n % 2 ? QStringLiteral("DBL")
                                       : QStringLiteral("TRP"));
            room.bindValue(2, floor);
            room.bindValue(3, n % 2 ? 2 : 3);
            if (!exec(room, error)) {
                db.RollbackTrans();
                return false;
            }
        }
    }
    // The demo hotel's lock system numbers its locks after the rooms, so cards can be written and read
    // back at once. A real hotel's lock numbers come from its lock installation and are never invented:
    // there the console fills the lock room table from ODALAR with no lock numbers.
    const QStringList lockRooms = {
        QStringLiteral(
            "INSERT INTO KAPIKILITODALAR (ODANO,KAPIKILITODANO,LOCKNO) SELECT ODANO,ODANO,ODANO FROM ODALAR"),
        QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (%1,'KaleKilit',"
                       "'KAPIKILITODALAR Tablosu Olusturuldu','1')")
            .arg(SqlQuote(Run().programName)),
    };
    for (const QString &s : lockRooms) {
        if (!q.exec(s)) {
            if (error)
                *error = SqlErrorText(q.lastError());
            db.RollbackTrans();
            return false;
        }
    }
    // A fixed seed per day: the same home shows the same demo guests.
    QRandomGenerator rng(quint32(Clock::today().toJulianDay()));
    const QStringList rooms = roomNumbers(qdb);
    Inserter ins(qdb);
    int mid = 1;
    // Thirty reservations, KNO 1001 to 1030. Odd i are in-house, so there are 15 of each.
    for (int i = 0; i < 30; ++i) {
        const int kno = 1001 + i;
        if (!ins.add(kno, mid, rng, rooms, i % 2 == 1, error)) {
            db.RollbackTrans();
            return false;
        }
        mid += 3;
    }
    if (!db.CommitTrans()) {
        if (error)
            *error = SqlErrorText(qdb.lastError());
        return false;
    }
    return true;
}

int AddDemoReservations(TKorvaneDB &db, int count, QString *error)
{
    QSqlDatabase qdb = db.database(error);
    if (!qdb.isOpen())
        return -1;
    QStringList rooms = roomNumbers(qdb);
    if (rooms.isEmpty())
        rooms << QStringLiteral("101");
    int kno = maxOf(qdb, QStringLiteral("SELECT MAX(KNO) FROM RES")) + 1;
    int mid = maxOf(qdb, QStringLiteral("SELECT MAX(MID) FROM REZKISI")) + 1;
    // The seed is the next KNO, so repeated calls on a growing table add different data.
    QRandomGenerator rng{quint32(kno)};
    Inserter ins(qdb);
    int added = 0;
    // Commit in chunks so a large fill does not hold one huge transaction.
    while (added < count) {
        if (!db.BeginTrans()) {
            if (error)
                *error = SqlErrorText(qdb.lastError());
            return -1;
        }
        // A count of 45000 commits chunks of 20000, 20000 and 5000.
        const int chunk = qMin(count - added, 20000);
        for (int i = 0; i < chunk; ++i) {
            // Roughly one in three is in-house. Chunks already committed stay in the database even
            // when a later chunk fails and -1 is returned.
            if (!ins.add(kno++, mid, rng, rooms, rng.bounded(3) == 0, error)) {
                db.RollbackTrans();
                return -1;
            }
            mid += 3;
        }
        if (!db.CommitTrans()) {
            if (error)
                *error = SqlErrorText(qdb.lastError());
            return -1;
        }
        added += chunk;
    }
    return added;
}

bool CreateEmbeddedDatabase(const QString &file, bool withDemoHotel, QString *error)
{
    const QFileInfo target(file);
    // mkpath creates every missing parent folder and succeeds when the folder already exists.
    if (!QDir().mkpath(target.absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(target.absolutePath());
        return false;
    }
    const QString temp = file + QStringLiteral(".creating");
    // A leftover temporary file is removed first, so SQLite starts on an empty file.
    QFile::remove(temp);
    bool ok = true;
    QString err;
    {
        TKorvaneDB db(QStringLiteral("Create"));
        // Lets Open create the file that does not exist yet.
        db.AllowCreateFile = true;
        db.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + temp;
        ok = db.Open(&err);
        if (ok) {
            const QString script = EmbeddedCreationScript();
            QString text = script;
            // Carriage returns are stripped so the text splits into lines on line feeds alone.
            text.remove(QLatin1Char('\r'));
            const QStringList batches = SplitScriptBatches(text.split(QLatin1Char('\n')));
            ok = !batches.isEmpty();
            if (!ok)
                err = QStringLiteral("The creation script is missing");
            for (const QString &batch : batches) {
                // Blank batches are skipped rather than sent to the database.
                if (batch.trimmed().isEmpty())
                    continue;
                if (!db.ExecuteBatch(batch, &err)) {
                    ok = false;
                    err = QStringLiteral("Creation script: ") + err;
                    break;
                }
            }
        }
        if (ok && withDemoHotel)
            ok = FillDemoHotel(db, &err);
        if (ok) {
            // Leave a single file behind: fold the write-ahead log back in.
            QSqlQuery q(db.database());
            // Both statements run without their result being checked. They fold the write-ahead
            // log into the file and switch to a rollback journal.
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        // The connection is closed inside this scope, so the file is released before the rename.
        db.Close();
    }
    // QFile::rename does not overwrite, so an existing file at the target makes the creation fail.
    if (ok && !QFile::rename(temp, file)) {
        ok = false;
        err = QStringLiteral("Cannot create %1").arg(file);
    }
    if (!ok) {
        // The companion -wal and -shm files of the temporary name are removed as well.
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-wal"));
        QFile::remove(temp + QStringLiteral("-shm"));
        if (error)
            *error = err;
    }
    return ok;
}
