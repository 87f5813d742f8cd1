/*
 * Builds and runs the program's central data module, one instance registered globally. The
 * constructor makes the five connections, which share one audit writer and one write guard, plus
 * the named datasets on DB. It then publishes DB as the default-connection service. Load secures
 * the program folder, prepares the embedded default, reads the connection settings and opens DB,
 * stopping at the first failure. DataModuleCreate then runs fifteen ordered steps that read
 * parameters into settings and grid styles and make the start tables. The destructor closes DB and
 * releases datasets before connections.
 */
#include "core/datamodule/tfsdm.h"
#include "core/datamodule/auditlog.h"
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/setupdatabase.h"
#include "core/datamodule/dialectliterals.h"
#include "core/datamodule/programdate.h"
#include "core/datamodule/sqlexecution.h"
#include "core/datamodule/sqltrace.h"
#include "core/database/sqlliterals.h"
#include "core/dialogs/userdialogs.h"
#include "core/dialogs/usermessages.h"
#include "core/security/rightsadmin.h"
#include "core/services/translate.h"
#include "core/util/clock.h"
#include "core/util/programfolder.h"
#include "core/util/systemnames.h"

#include <QSqlQuery>

static TFSDM *g_instance = nullptr;

TFSDM *TFSDM::instance()
{
    return g_instance;
}

TFSDM::TFSDM()
{
    // The instance is published before the components exist, so the statement hooks installed in
    // createComponents can already reach it.
    g_instance = this;
    createComponents();
    m_main = std::make_shared<MainConnection>();
    // DB exists only after createComponents, so the provider is filled here, not before.
    m_main->db = DB;
    m_mainProvided = std::make_unique<ScopedService<DefaultConnection>>(m_main);
}

TFSDM::~TFSDM()
{
    // DB is closed before any object is released, and datasets go before the connections they were
    // built on.
    DataModuleDestroy();
    m_datasets.clear();
    // A module made after this one may still hand out this provider when it ends: it answers none.
    m_main->db = nullptr;
    m_mainProvided.reset();
    m_connections.clear();
    // A module made later may have replaced the global; only this module's own registration is
    // cleared.
    if (g_instance == this)
        g_instance = nullptr;
}

void TFSDM::createComponents()
{
    const auto audit = std::make_shared<AuditLogWriter>();
    // Users, groups and rights rows are changed only by rights administrators, whatever the way.
    const auto guard = std::make_shared<RightsWriteGuard>();
    // audit and guard are captured by reference but used only while createComponents runs; each
    // connection keeps its own shared pointer to them.
    const auto connection = [this, &audit, &guard](const char *name) {
        m_connections.emplace_back(new TKorvaneDB(QString::fromLatin1(name)));
        m_connections.back()->audit = audit;
        m_connections.back()->writeGuard = guard;
        return m_connections.back().get();
    };
    DB = connection("DB");
    DBSetup = connection("DBSetup");
    DBExcel = connection("DBExcel");
    DBEnt = connection("DBEnt");
    ADOdb = connection("ADOdb");
    // Only DB gets these timeouts; the other connections keep their defaults.
    DB->CommandTimeout = 90;
    DB->ConnectionTimeout = 45;
    // DB and DBExcel share one before-connect handler; DBEnt and ADOdb get no handler and no
    // statement hooks.
    DB->BeforeConnect = DBBeforeConnect;
    DBExcel->BeforeConnect = DBBeforeConnect;
    // SQL Server: ZELTUSETUP on the same server; the file kind: the setup file beside the database.
    DBSetup->BeforeConnect = SetupBeforeConnect;
    InstallStatementHooks(*DB);
    InstallStatementHooks(*DBSetup);
    // DBExcel gets the trace and the slot stamp but no completion handler, so its statements are
    // never written to the long-statement log.
    DBExcel->OnWillExecute = SqlWillExecute;

    const auto dataset = [this](const char *name) {
        // Every dataset is built on DB; tLangCode is moved to DBSetup below.
        m_datasets.emplace_back(new TDDSet(DB, QString::fromLatin1(name)));
        return m_datasets.back().get();
    };
    q = dataset("q");
    q2 = dataset("q2");
    q3 = dataset("q3");
    qL = dataset("qL");
    qRapor = dataset("qRapor");
    qRapor2 = dataset("qRapor2");
    qRaporTarih = dataset("qRaporTarih");
    qConfig = dataset("qConfig");
    tSube = dataset("tSube");
    // tSube reads SUBELER ordered by SUBEKODU with three declared fields: an integer id and text
    // columns of 10 and 50.
    tSube->eTableName = QStringLiteral("SUBELER");
    tSube->eOrder = QStringLiteral("SUBEKODU");
    tSube->AddField(QStringLiteral("SUBEID"), FieldType::Integer);
    tSube->AddField(QStringLiteral("SUBEKODU"), FieldType::WideString, 10);
    tSube->AddField(QStringLiteral("SUBEADI"), FieldType::WideString, 50);
    tLangCode = dataset("tLangCode");
    tLangCode->setConnection(DBSetup);
    tLangCode->eTableName = QStringLiteral("LANGCODE");
}

bool TFSDM::Load(QString *error)
{
    // The home holds passwords: what this run makes is the user's alone, and what others could read
    // is closed now.
    if (const int tightened = ProgramFolder::secure(); tightened > 0)
        ShowStatus(
            QStringLiteral("Program klasöründe başkalarınca okunabilen %1 dosya ve klasör yalnız sahibine açıldı")
                .arg(tightened),
            0);
    QString message;
    // Each of the three steps copies its message into error only when the caller passed one, and
    // returns false at the first failure.
    if (!PrepareEmbeddedDefault(&message)) {
        if (error)
            *error = message;
        return false;
    }
    // Only EndProgram stops loading; every other settings result goes on to open DB.
    if (ReadConnectionSettings(&message) == SettingsResult::EndProgram) {
        if (error)
            *error = message;
        return false;
    }
    QString openError;
    if (!DB->Open(&openError)) {
        if (error)
            *error = openError;
        return false;
    }
    return true;
}

void TFSDM::DataModuleDestroy()
{
    if (DB)
        DB->Close();
}

static bool yes(const QString &v)
{
    // Only the exact text "1" is true; "true", " 1" and an empty value are false.
    return v == QLatin1String("1");
}

void TFSDM::readFirstSettings()
{
    settings.excelBackgroundColours = yes(
        ReadParam(QStringLiteral("Excel"), QStringLiteral("Excelde Background Renkleri Kullan"), QStringLiteral("1")));
    // The value goes through ParamToInt with 0 as its fallback; the key text lists the output
    // kinds by number.
    settings.listOutputKind = ParamToInt(
        ReadComputerParam(QStringLiteral("Printer"),
                          QStringLiteral("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"),
                          QStringLiteral("0")),
        0);
    settings.menuByUserName =
        yes(ReadParam(QStringLiteral("Menu"), QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"),
                      QStringLiteral("0")));
    settings.rowStylesBold =
        yes(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Koyu Yazi"), QStringLiteral("1")));
    settings.rowFontSizeChanges = yes(ReadParam(
        QStringLiteral("Gorunum"), QStringLiteral("Std Formda Yazi Buyuklugu Degissin"), QStringLiteral("1")));
}

// Reads "Std Formda Yazi Fontu" (twice, once per row style); false on a value that is not a number.
static bool readRowFontSize(int *size)
{
    // The same key is read on each pass and the last value is kept.
    for (int style = 0; style < 2; ++style) {
        const QString v =
            ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Yazi Fontu"), QStringLiteral("9"));
        bool ok = false;
        // Blanks around the number are allowed: " 12 " gives 12, while "12pt" shows "'12pt' is not
        // a valid integer value" and fails module creation.
        const int n = v.trimmed().toInt(&ok);
        if (!ok) {
            ShowError(QStringLiteral("'%1' is not a valid integer value").arg(v));
            return false;
        }
        *size = n;
    }
    return true;
}

void TFSDM::ensureCurrencyRows()
{
    // The local code is upper-cased before use, e.g. "tl" becomes "TL"; the main currency code is
    // used as read.
    settings.localCurrency = ReadParam(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL")).toUpper();
    settings.mainCurrency = ReadParam(QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), QStringLiteral("TL"));
    // Errors of this step are ignored: run the statements without reporting.
    QString ignored;
    // The result of this query is not read, and any error is dropped into ignored.
    DB->Execute(QStringLiteral("SELECT KUR3 AS SONUC FROM DOVIZISL WHERE TARIH=") + SqlDate(Clock::today())
                    + QStringLiteral(" AND KODU=") + SqlQuote(settings.mainCurrency),
                &ignored);
    const QString local = SqlQuote(settings.localCurrency);
    QSqlQuery check(DB->database());
    // The DOVIZ row is added only when the lookup ran and found no row; a failed lookup adds
    // nothing.
    if (DB->RunQuery(check, QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU=") + local, &ignored) && !check.next()) {
        // The lookup is finished before the insert runs on the same connection.
        check.finish();
        DB->Execute(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (") + local + QStringLiteral(",'TURK LIRASI')"),
                    &ignored);
    }
}

void TFSDM::readHotelName()
{
    TDDSet &ds = *q;
    // On success the name is taken from qRapor's OTEL field; qRapor is closed on both paths.
    if (OpenCheck(QStringLiteral("SELECT * FROM OTEL"))) {
        hotelName = qRapor->FieldByName(QStringLiteral("OTEL")).toString();
        qRapor->Close();
        return;
    }
    qRapor->Close();
    // With no hotel row a demo row is inserted and hotelName is set to the same code that row
    // holds.
    ExecSql(
        QStringLiteral("INSERT INTO OTEL (OTEL,ODASAYI,KISISAYI,UNVAN) VALUES ('ZELTUDEMO',20,40,'ZELTU DEMO HOTEL')"));
    ds.Close();
    hotelName = QStringLiteral("ZELTUDEMO");
}

void TFSDM::readMiddleSettings()
{
    settings.reportTitle2 = ReadIniParam(QStringLiteral("Database"), QStringLiteral("Rapor Tasarim"),
                                         QStringLiteral("Raporda Standart Unvan2"), QString());
    settings.reportShowSqlFilters =
        yes(ReadParam(QStringLiteral("Rapor Tasarım"),
                      QStringLiteral("Raporlarken SQL i Filitreleri ile Birlikte Göster"), QStringLiteral("0")));
    settings.noRightsMessage =
        ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
    settings.securityActive = yes(
        ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("0")));
    // The cache is on while its own switch is read.
    parameterCacheOn = true;
    settings.parameterCache =
        yes(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Parametreleri Hafızada Tut"), QStringLiteral("1")));
    parameterCacheOn = settings.parameterCache;
    settings.standardRecordCount =
        ReadParam(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"), QStringLiteral("1000"));
    settings.logActive =
        yes(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Log Tutma Aktif"), QStringLiteral("1")));
    settings.formNameRecording =
        yes(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0")));
    settings.balanceByDifference =
        yes(ReadParam(QStringLiteral("Genel Tanimlar"),
                      QStringLiteral("Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"), QStringLiteral("0")));
    settings.screenOutputLocked = yes(ReadParam(
        QStringLiteral("Rapor Tasarim"), QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"), QStringLiteral("1")));
    // Kept as text as read, e.g. "2", like standardRecordCount above.
    settings.currencyDecimals = ReadParam(QStringLiteral("TL"), QStringLiteral("TL Std Kusurat"), QStringLiteral("2"));
    settings.mdiActive =
        yes(ReadParam(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"), QStringLiteral("1")));
}

void TFSDM::ensureStartTables()
{
    // The access table and the hotel table, once per database; then the setup database.
    EnsureAccessTables();
    // The access tables come first, then the setup database, then the framework tables that
    // follow.
    EnsureSetupDatabase();
    // The framework tables: SQL Server makes them here; the embedded database has them from its
    // creation script, and the same calls then only set their flags.
    EnsureTable(QStringLiteral("FORMLAR"), QStringLiteral("FORMADI"),
                QStringLiteral(
                    "[FORMADI] [nvarchar] (50) NOT NULL , [CAPTION] [nvarchar] (50) NULL , [WSTATE] [tinyint] NULL , "
                    "[MAXKAYIT] [int] NULL , [LBASLIK] [nvarchar] (50) NULL , [KBASLIK] [nvarchar] (50) NULL , "
                    "[DBASLIK] [nvarchar] (50) NULL , [WIDTH] [int] NULL , [HEIGHT] [int] NULL , [LGIRIS] [tinyint] "
                    "NULL , [DGIRIS] [tinyint] NULL , [TARIHALANI] [nvarchar] (15) NULL , [TABALAN] [nvarchar] (15) "
                    "NULL , [TABGENISLIK] [int] NULL , [TABSQL] [nvarchar] (100) NULL , [ETIKETLER] [nvarchar] (255) "
                    "NULL , [TABS] [nvarchar] (150) NULL , [ETABLENAME] [nvarchar] (50) NULL , [ECOLUMNS] [nvarchar] "
                    "(100) NULL , [EORDER] [nvarchar] (15) NULL , [FSCRIPT] [ntext] NULL , [ZORUNLUALAN] [nvarchar] "
                    "(100) NULL , [TASARIMAKTIF] [int] NULL , [KAYITSAYFASIAKTIF] [int] NULL , [DETAYTABLO] "
                    "[nvarchar] (30) NULL , [DETAYKEY] [nvarchar] (30) NULL , [MASTERKEY] [nvarchar] (30) NULL , "
                    "[SCRIPTEVENTS] [ntext] NULL , [CLASSNAME] [nvarchar] (50) NULL , [KAYITAKTIF] [int] NULL , "
                    "[EFILTER] [nvarchar] (150) NULL ) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"));
    EnsureTable(QStringLiteral("FORMDETAY"), QStringLiteral("FORMDETAYID"),
                QStringLiteral(
                    "[FORMDETAYID] [int] IDENTITY (1, 1) NOT NULL , [FORMADI] [nvarchar] (50) NOT NULL , [SAHIBI] "
                    "[nvarchar] (50) NULL "
                    ", [TABLOADI] [nvarchar] (50) NULL , [ALANADI] [nvarchar] (50) NULL , [ALANTIPI] [nvarchar] (25) "
                    "NULL , [ALANUZUNLUK] [int] NULL , [ALANETIKETI] [nvarchar] (100) NULL , [ETIKETUZAKLIGI] [int] "
                    "NULL , [UST] [int] NULL , [SOL] [int] NULL , [YUKSEKLIK] [int] NULL , [GENISLIK] [int] NULL , "
                    "[GORUNUR] [bit] NULL , [SIRALAMA] [int] NULL , [LTABLOSQL] [nvarchar] (255) NULL , "
                    "[LLISTEALANI] [nvarchar] (50) NULL , [LKEYALANI] [nvarchar] (50) NULL , [SECIMLISTESI] "
                    "[nvarchar] (255) NULL , [OBJEADI] [nvarchar] (100) NULL , [CLASSNAME] [nvarchar] (100) NULL , "
                    "[PARENT] [nvarchar] (100) NULL ) ON [PRIMARY]"));
    // The designer also keeps a caption label's text and a lookup's list source.
    EnsureField(QStringLiteral("FORMDETAY"), QStringLiteral("CAPTION"), QStringLiteral("NVARCHAR(100)"));
    // These run after EnsureTable, so a FORMDETAY made by an older definition also gets both
    // columns.
    EnsureField(QStringLiteral("FORMDETAY"), QStringLiteral("LVERIKAYNAGI"), QStringLiteral("NVARCHAR(100)"));
    // The designer adds rows without a key: the database numbers them, also in tables made before.
    EnsureGeneratedKey(QStringLiteral("FORMDETAY"), QStringLiteral("FORMDETAYID"));
    EnsureTable(QStringLiteral("TDMENU"), QStringLiteral("MENUID"),
                QStringLiteral(
                    "[MENUID] [int] IDENTITY (1, 1) NOT NULL , [FORMADI] [nvarchar] (50) NULL , [CAPTION] [nvarchar] "
                    "(200) NULL , [USTMENU] [int] NULL , [TUR] [nvarchar] (15) NULL , [KOMUT] [nvarchar] (200) NULL ) "
                    "ON [PRIMARY]"));
    EnsureTable(
        QStringLiteral("TDCONNSTR"), QStringLiteral("TDCONNSTRID"),
        QStringLiteral("[TDCONNSTRID] [int] IDENTITY (1, 1) NOT NULL , [DEFAULTSTR] [nvarchar] (250) NULL , [CONNSTR] "
                       "[nvarchar] (250) NULL , [ADI] [nvarchar] (50) NULL , [DBNAME] [nvarchar] (50) NULL ) ON "
                       "[PRIMARY]"));
}

void TFSDM::readLastSettings()
{
    // SqlExecuteComplete reads this switch and the threshold below; statements are timed only
    // after this step sets them.
    settings.longSqlLog =
        yes(ReadParam(QStringLiteral("Sistem"), QStringLiteral("UZUNSQL Log tutma aktif"), QStringLiteral("0")));
    // Fallback 3: with it a statement of 3.2 seconds is logged and one of exactly 3 is not.
    settings.longSqlThreshold = ParamToInt(
        ReadParam(QStringLiteral("Sistem"), QStringLiteral("UZUNSQL logu icin alt limit (3 sn.)"), QStringLiteral("3")),
        3);
    settings.listsBold = yes(ReadParam(QStringLiteral("Sistem"),
                                       QStringLiteral("Ekranda Listeler Koyu Formatta Gorunsun"), QStringLiteral("0")));
    settings.foreignKeyRepairScreen =
        yes(ReadParam(QStringLiteral("Onburo Indexleri"),
                      QStringLiteral("Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin"),
                      QStringLiteral("0")));
}

bool TFSDM::DataModuleCreate()
{
    // 1. Defaults: report kinds, quiet query, list size, no alternative database, plain grid styles.
    reportFileKinds = QStringList{QStringLiteral("RPR"), QStringLiteral("FR3"), QStringLiteral("FRF")};
    // Marks q with eDontExc.
    q->eDontExc = true;
    standardListRowCount = QStringLiteral("1000");
    alternativeDatabaseName.clear();
    gridStyles = GridRowStyles();
    // 2. The connection settings.
    ReadConnectionSettings();
    // 3. The log list view.
    EnsureView(QStringLiteral("2"), QStringLiteral("LOGLISTESI"),
               QStringLiteral(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,"
                              "DEGISIKLIK FROM [LOG] "),
               true, false);
    // 4. This computer's user and host names.
    windowsUserName = SystemNames::windowsUserName();
    hostName = SystemNames::hostName();
    // 5. The first group of settings, with the grids' row font.
    readFirstSettings();
    // The font is read only when its switch is on; a value that is not a number ends creation with
    // false.
    if (settings.rowFontSizeChanges && !readRowFontSize(&settings.rowFontSize))
        return false;
    gridStyles.rowsBold = settings.rowStylesBold;
    // A size no list can be read in keeps the designed one.
    const bool readableSize = settings.rowFontSize >= 6 && settings.rowFontSize <= 36;
    // E.g. 12 becomes the row size, while 40 or 4 gives 0, which keeps the designed size; with the
    // switch off the size is always 0.
    gridStyles.rowPointSize = settings.rowFontSizeChanges && readableSize ? settings.rowFontSize : 0;
    // 6. The menu file, per Windows user or per computer.
    const QString mnu = ProgramFolder::ensureFolder(QStringLiteral("MNU"));
    // When the MNU folder cannot be made, the resolved path is used instead; e.g. a computer named
    // PC01 gives a file named PC01.MNU in that folder.
    menuFile = (mnu.isEmpty() ? ProgramFolder::resolve(QStringLiteral("MNU/")) : mnu)
        + (settings.menuByUserName ? windowsUserName : SystemNames::computerName()) + QStringLiteral(".MNU");
    // 7. The program date.
    ProgramDate();
    // 8. The currency rows.
    ensureCurrencyRows();
    // 9. The current language is applied.
    Translation::setCurrentLanguage(Translation::currentLanguage());
    // 10. The report folders.
    ProgramFolder::ensureFolder(QStringLiteral("RPR"));
    ProgramFolder::ensureFolder(QStringLiteral("TSR"));
    // 11. The users' folder and this user's own.
    ProgramFolder::ensureFolder(QStringLiteral("Users"));
    // The folder is named after the current user's code; its path is kept in userFolder.
    userFolder = ProgramFolder::ensureFolder(QStringLiteral("Users/") + User().userCode);
    // 12. The hotel's name.
    readHotelName();
    // 13. The middle group of settings.
    readMiddleSettings();
    // 14. The tables needed at start.
    ensureStartTables();
    // 15. The last group of settings.
    readLastSettings();
    gridStyles.contentBold = settings.listsBold;
    return true;
}
