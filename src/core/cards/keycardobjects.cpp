#include "core/cards/keycardobjects.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/database/sqldialect.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"

#include <QSqlQuery>

QString VwfoRezkisiSelect(const SqlDialect &dialect)
{
    // The guest's name joins two texts: "+" on SQL Server, "||" on SQLite (where "+" adds numbers).
    const QString name = dialect.concat({QStringLiteral("ISNULL(dbo.REZKISI.AD, N'')"), QStringLiteral("N' '"),
                                         QStringLiteral("ISNULL(dbo.REZKISI.SOYAD, N'')")});
    // SQL Server's view is the front office's text. SQLite's is the station's own, tuned for its
    // planner: the reservation number is taken from RES (the same value through the join), so that a
    // condition on it narrows RES's own index rather than every guest row after the joins; and the
    // status term leaves the choice of index to the list's own filter (see GuestList::filter).
    QString number, status;
    switch (dialect.kind()) {
    case DatabaseKind::SqlServer:
        number = QStringLiteral("dbo.REZKISI.KNO");
        status = QStringLiteral("dbo.RES.DURUM");
        break;
    case DatabaseKind::SQLite:
        number = QStringLiteral("dbo.RES.KNO");
        status = QStringLiteral("+dbo.RES.DURUM");
        break;
    }
    return QStringLiteral("SELECT dbo.REZKISI.REZKISIID, dbo.REZKISI.SIRA, ") + number
        + QStringLiteral(
               ", dbo.REZKISI.MID, dbo.REZKISI.KLIMITI, "
               "dbo.RES.CITARIHI AS KCIN, dbo.RES.COUTTARIHI AS KCO, "
               "ISNULL(dbo.REZKISI.KLIMITI, 0) - (SELECT SUM(dbo.FOLYOISL.BORC) FROM dbo.FOLYOISL "
               "WHERE dbo.FOLYOISL.FOLYONO = dbo.REZKISI.KNO "
               "AND dbo.FOLYOISL.KISINO = ISNULL(CAST(dbo.REZKISI.SIRA AS NVARCHAR(10)), N'1')) AS BAKIYE, "
               "dbo.REZKISI.MKARTNO, dbo.RES.DURUM, dbo.RES.KISI, dbo.RES.ODANO, dbo.ACENTA.KODU, dbo.RES.CITARIHI, "
               "dbo.RES.COUTTARIHI, dbo.REZKISI.CI AS GELDI, dbo.REZKISI.CO AS AYRILDI, ")
        + name
        + QStringLiteral(" AS ADI, dbo.RES.CISAATI, dbo.RES.COSAATI, dbo.RES.SHARENO, dbo.RES.ODA, dbo.RES.ANAHTAR\r\n"
                         "FROM dbo.REZKISI INNER JOIN dbo.RES ON dbo.REZKISI.KNO = dbo.RES.KNO "
                         "INNER JOIN dbo.ACENTA ON dbo.RES.ACENTAID = dbo.ACENTA.ACENTAID\r\n"
                         "WHERE (")
        + status + QStringLiteral(" IN ('R', 'I')) AND (ISNULL(dbo.RES.ODANO, N'') <> N'')");
}

namespace {
const QString kSection = QStringLiteral("KaleKilit");

// The indexes the station keeps on its own database for the guest list (reservations, then stays, by
// room, and each column a header sorts by) and for the key log (sorted by the time of writing or
// filtered by room). SQL Server's tables and indexes are the front office's.
QStringList listIndexes(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::SqlServer:
        return {};
    case DatabaseKind::SQLite:
        return {QStringLiteral("IX_RES_LIST ON RES (DURUM DESC, ODANO)"),
                QStringLiteral("IX_REZKISI_ADI ON REZKISI ((IFNULL(AD, '')||' '||IFNULL(SOYAD, '')))"),
                QStringLiteral("IX_RES_ODANO ON RES (ODANO)"), QStringLiteral("IX_RES_CITARIHI ON RES (CITARIHI)"),
                QStringLiteral("IX_RES_COUTTARIHI ON RES (COUTTARIHI)")};
    }
    Q_UNREACHABLE();
}

QStringList keyLogIndexes(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::SqlServer:
        return {};
    case DatabaseKind::SQLite:
        return {QStringLiteral("IX_ANAHTARLOG_ODANO ON ANAHTARLOG (ODANO)"),
                QStringLiteral("IX_ANAHTARLOG_KAYITTARIH ON ANAHTARLOG (KAYITTARIH)")};
    }
    Q_UNREACHABLE();
}

// The older lock room layout kept the lock number in DAINO.
bool hasOldLockColumn()
{
    TFSDM *dm = TFSDM::instance();
    QSqlQuery q(dm->DB->database());
    return dm->DB->RunQuery(q, QStringLiteral("SELECT DAINO FROM KAPIKILITODALAR WHERE 1=0"));
}
}   // namespace

void EnsureKeyCardObjects()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    // 1. The reservation guests view.
    const QString viewSelect = VwfoRezkisiSelect(dm->DB->dialect());
    EnsureView(QStringLiteral("33"), QStringLiteral("VWFO_REZKISI"), viewSelect, true, false);
    // The embedded file's view is the station's own: an older text is replaced.
    RenewEmbeddedView(QStringLiteral("VWFO_REZKISI"), viewSelect);
    // The embedded database reads the guest list in its order (reservations, then stays, by room)
    // instead of sorting every guest first, and a list sorted by a column header in that column's
    // index; older files get the indexes here (a few seconds once at a million guests).
    const DatabaseKind kind = dm->DB->kind();
    for (const QString &index : listIndexes(kind))
        ExecSqlQuiet(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + index);
    // 2. The room-to-lock table, made once and filled with every room. The design is known also when the table
    // was made long ago (a lost table is made again from it).
    const QString lockRoomColumns =
        QStringLiteral("ODANO nvarchar(10) NOT NULL, KAPIKILITODANO nvarchar(10) NULL, LOCKNO nvarchar(10) NULL, "
                       "CONSTRAINT PK_KAPIKILITODALAR PRIMARY KEY CLUSTERED (ODANO ASC) ON [PRIMARY]) ON [PRIMARY]");
    RegisterTableDesign(QStringLiteral("KAPIKILITODALAR"), QStringLiteral("ODANO"), lockRoomColumns);
    const QString made = QStringLiteral("KAPIKILITODALAR Tablosu Olusturuldu");
    if (ReadParam(kSection, made, QStringLiteral("0")) == QLatin1String("0")) {
        EnsureTable(QStringLiteral("KAPIKILITODALAR"), QStringLiteral("ODANO"), lockRoomColumns);
        ExecSql(QStringLiteral("INSERT INTO KAPIKILITODALAR (ODANO,KAPIKILITODANO) SELECT ODANO,ODANO FROM ODALAR"));
        WriteParam(kSection, made, QStringLiteral("1"));
    }
    // 3. The old lock column DAINO moves to LOCKNO, once. Only a table of the older layout has a column
    // to move; a new one would fail all three statements and report them as errors on every new database.
    const QString moved = QStringLiteral("KAPIKILITODALAR Veri Duzenle");
    if (ReadParam(kSection, moved, QStringLiteral("0")) == QLatin1String("0")) {
        if (hasOldLockColumn()) {
            ExecSql(QStringLiteral("ALTER TABLE KAPIKILITODALAR ADD LOCKNO NVARCHAR(10)"));
            ExecSql(QStringLiteral("UPDATE KAPIKILITODALAR SET LOCKNO=DAINO"));
            ExecSql(QStringLiteral("ALTER TABLE KAPIKILITODALAR DROP COLUMN DAINO"));
        }
        WriteParam(kSection, moved, QStringLiteral("1"));
    }
    // 4. The key log and key tables.
    EnsureTable(QStringLiteral("ANAHTARLOG"), QStringLiteral("ANAHTARLOGID"),
                QStringLiteral(
                    "ANAHTARLOGID int identity(1,1) not null, KNO int NULL, ODANO nvarchar(15) NULL, "
                    "COUTTARIH datetime NULL, COUTSAAT datetime NULL, URETIMNO int NULL, ANAHTARNO nvarchar(50) NULL, "
                    "EKHAK1 bit NULL, EKHAK2 bit NULL, EKHAK3 bit NULL, EKHAK4 bit NULL, EKHAK5 bit NULL, "
                    "KAYDEDEN nvarchar(15) NULL, KAYITTARIH datetime NULL, VERNO nvarchar(50) NULL) ON [PRIMARY]"));
    EnsureTable(QStringLiteral("ANAHTAR"), QStringLiteral("KNO"),
                QStringLiteral("KNO float NULL, ODANO nvarchar(10) NULL, COUTTARIH datetime NULL, SAYISI int NULL, "
                               "URETIMNO nvarchar(50) NULL, EK1 nvarchar(50) NULL, EK2 nvarchar(50) NULL, "
                               "EK3 nvarchar(50) NULL) ON [PRIMARY]"));
    // The tokens of the keys recorded from the card write's journal: a key whose journal line outlived its
    // commit (the program died in between) is not recorded again.
    EnsureTable(QStringLiteral("ANAHTARDEFTER"), QStringLiteral("JETON"),
                QStringLiteral("JETON nvarchar(40) NOT NULL, KAYITTARIH datetime NULL, CONSTRAINT PK_ANAHTARDEFTER "
                               "PRIMARY KEY CLUSTERED (JETON ASC) ON [PRIMARY]) ON [PRIMARY]"));
    // The key log grows by every key written: its list, sorted by the time of writing or filtered by
    // room, seeks an index on the embedded database instead of sorting or reading every key.
    for (const QString &index : keyLogIndexes(kind))
        ExecSqlQuiet(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + index);
}
