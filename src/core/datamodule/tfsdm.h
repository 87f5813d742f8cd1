#pragma once
#include "core/datamodule/routinedatasets.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "core/services/services.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The settings read once at start and kept for the run.
struct StartSettings {
    bool excelBackgroundColours = false;   // "Excelde Background Renkleri Kullan"
    int listOutputKind = 0;   // "Listeden Çıktı Türü (…)"
    bool menuByUserName = false;   // "Kullanıcı Tanımlı Raporlar Network User Name Gore"
    bool rowStylesBold = false;   // "Std Formda Koyu Yazi"
    bool rowFontSizeChanges = false;   // "Std Formda Yazi Buyuklugu Degissin"
    int rowFontSize = 0;   // "Std Formda Yazi Fontu"
    QString localCurrency;   // "TL Kodu", in capitals
    QString mainCurrency;   // "Ana Para Birimi"
    QString reportTitle2;   // "Raporda Standart Unvan2"
    bool reportShowSqlFilters = false;   // "Raporlarken SQL i Filitreleri ile Birlikte Göster"
    QString noRightsMessage;   // "Ozel Yetkiniz Yok Mesajı"
    bool securityActive = false;   // "Güvenlik Sistemi Devrede"
    bool parameterCache = false;   // "Parametreleri Hafızada Tut"
    QString standardRecordCount;   // "Listelerde Std Kayit Sayisi"
    bool logActive = false;   // "Log Tutma Aktif"
    bool formNameRecording = false;   // "Form Adı Kaydet Modu"
    bool balanceByDifference = false;   // "Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"
    bool screenOutputLocked = false;   // "Ekran Ciktisina Mudahale Edilemesin"
    QString currencyDecimals;   // "TL Std Kusurat"
    bool mdiActive = false;   // "MDI Sistem Std Olarak Aktif"
    bool longSqlLog = false;   // "UZUNSQL Log tutma aktif"
    int longSqlThreshold = 0;   // "UZUNSQL logu icin alt limit (3 sn.)"
    bool listsBold = false;   // "Ekranda Listeler Koyu Formatta Gorunsun"
    bool foreignKeyRepairScreen = false;   // "Iliskisel veritabani (Foreign Key) …"
};

// The row and content styles of every standard list form's grids, as the start settings make them.
// The forms apply them; the module only holds them.
struct GridRowStyles {
    bool rowsBold = false;   // the even and odd row styles are bold
    int rowPointSize = 0;   // their font size in points; 0 keeps the designed size
    bool contentBold = false;   // the content style, under the row styles, is bold

    // Whether a data row's text is bold: a row style that is not bold leaves the content style to speak.
    bool bold() const { return rowsBold || contentBold; }
};

// The central data module: one per run, reachable from everywhere (the component "FSDM").
// Owns the connections, the shared datasets of the SQL routines (its base, the main connection DB
// among them), the parameter cache and the run-wide values.
class TFSDM : public SqlRoutineDatasets
{
public:
    TFSDM();
    ~TFSDM();
    TFSDM(const TFSDM &) = delete;
    TFSDM &operator=(const TFSDM &) = delete;

    // The module of this run, or null when none exists (the parameter store then does nothing).
    static TFSDM *instance();

    // Loading: reads the connection settings and connects DB. False when the database cannot be
    // opened (the start ends before any window opens); the message is in "error", empty when the
    // database selection dialog has already spoken.
    bool Load(QString *error);
    // The creation steps, in order. False when a step ended the creation early (the program goes on).
    bool DataModuleCreate();
    void DataModuleDestroy();

    // Connections besides DB.
    TKorvaneDB *DBSetup = nullptr;
    TKorvaneDB *DBExcel = nullptr;
    TKorvaneDB *DBEnt = nullptr;
    TKorvaneDB *ADOdb = nullptr;

    // The parameter store's dataset.
    TDDSet *qConfig = nullptr;
    // The branches (SUBELER, persistent fields SUBEID, SUBEKODU, SUBEADI) and the languages of the
    // setup database (LANGCODE), for the lookups of the user forms.
    TDDSet *tSube = nullptr;
    TDDSet *tLangCode = nullptr;

    // Run-wide values.
    QString windowsUserName;
    QString hostName;
    QString hotelName;
    QString menuFile;
    QString userFolder;
    QStringList reportFileKinds;
    QString standardListRowCount;
    QString alternativeDatabaseName;
    StartSettings settings;
    GridRowStyles gridStyles;

    // The parameter cache: "section key" → value, names without regard to case.
    QHash<QString, QString> parameterCache;
    bool parameterCacheOn = true;
    void ClearParameterCache() { parameterCache.clear(); }

private:
    void createComponents();
    void readFirstSettings();
    void readMiddleSettings();
    void readLastSettings();
    void ensureCurrencyRows();
    void readHotelName();
    void ensureStartTables();

    std::vector<std::unique_ptr<TKorvaneDB>> m_connections;
    std::vector<std::unique_ptr<TDDSet>> m_datasets;
    // DB is the connection of datasets given none, while this module lives.
    struct MainConnection : DefaultConnection {
        TKorvaneDB *db = nullptr;
        TKorvaneDB *defaultConnection() override { return db; }
    };
    std::shared_ptr<MainConnection> m_main;
    std::unique_ptr<ScopedService<DefaultConnection>> m_mainProvided;
};

// The parameter cache's key of a setting: where it is kept (the CONFIG rows, or an INI file),
// its section and its key, in lower case and apart by a character no name holds, so that no two
// settings share a key ("A B"/"C" and "A"/"B C" do not).
QString ParameterCacheKey(const QString &scope, const QString &section, const QString &key);
