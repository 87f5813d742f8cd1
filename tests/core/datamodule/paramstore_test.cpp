/*
 * Checks ReadParam and WriteParam over the CONFIG table, the cache the data module keeps for them,
 * the INI-file variants, and the SQL texts ParamStatements builds. A read that finds no row
 * inserts the default and returns it. While parameterCacheOn is set, a value is remembered by
 * section and key, ignoring case and the program name. ClearParameterCache, or turning the cache
 * off, sends reads back to the table. StatementCounter hooks the main connection's OnWillExecute
 * to collect each statement text and clears the hook in its destructor, because the lambda
 * captures the counter itself.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/util/inifile.h"

#include <QDir>
#include <QFile>

namespace {
// Counts the statements the main connection runs.
struct StatementCounter {
    // The data module must outlive the counter, because the destructor writes through m_dm.
    explicit StatementCounter(TFSDM *dm) : m_dm(dm)
    {
        m_dm->DB->OnWillExecute = [this](TKorvaneDB &, const QString &sql) { statements << sql; };
    }
    ~StatementCounter() { m_dm->DB->OnWillExecute = nullptr; }
    QStringList statements;
    TFSDM *m_dm;
};
}   // namespace

TEST(ParamStore, FirstReadCreatesTheRowAndTheSecondComesFromTheCache)
{
    TestHome home;
    StatementCounter counter(home.dm());
    EXPECT_EQ(ReadParam("KapiKart", "Kart Baslangic Indexi", "25"), "25");
    EXPECT_EQ(home.scalar("SELECT PROGNAME||'|'||SECTIONSTR||'|'||KEYNAME||'|'||VALUESTR FROM CONFIG "
                          "WHERE KEYNAME='Kart Baslangic Indexi'"),
              "HOTEL|KapiKart|Kart Baslangic Indexi|25");
    // The two statements are the SELECT that finds no row and the INSERT of the default.
    EXPECT_EQ(counter.statements.size(), 2);   // the read and the insert
    EXPECT_EQ(ReadParam("KapiKart", "Kart Baslangic Indexi", "99"), "25");
    EXPECT_EQ(ReadParam("KAPIKART", "kart baslangic indexi", "99"), "25") << "names compare without case";
    EXPECT_EQ(counter.statements.size(), 2) << "cached reads run no statement";
}

TEST(ParamStore, NullValueReadsEmptyAndKeepsItsRow)
{
    TestHome home;
    home.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','S','K',NULL)");
    // A NULL VALUESTR counts as a found row: the read gives an empty string, not the default, and
    // inserts nothing more.
    EXPECT_EQ(ReadParam("S", "K", "default"), "");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='S'"), "1");
}

TEST(ParamStore, WriteThenReadSeesTheNewValueWithTheCacheOn)
{
    TestHome home;
    ASSERT_TRUE(home.dm()->parameterCacheOn);
    EXPECT_EQ(ReadParam("Sistem", "Manuel Kart Sifresi", ""), "");
    WriteParam("Sistem", "Manuel Kart Sifresi", "1234");
    EXPECT_EQ(ReadParam("Sistem", "Manuel Kart Sifresi", ""), "1234");
    // A single row shows that the write replaced the row made by the first read instead of adding
    // a second one.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Manuel Kart Sifresi'"), "1");
}

TEST(ParamStore, ProgramNamesShareOneCacheEntry)
{
    TestHome home;
    EXPECT_EQ(ReadParam("S", "K", "hotel value"), "hotel value");
    // The program name (fifth argument) is not part of the cache key, so "OTHER" is given HOTEL's
    // cached value.
    EXPECT_EQ(ReadParam("S", "K", "other value", "OTHER"), "hotel value");
    // With the cache off each program reads its own row.
    home.dm()->parameterCacheOn = false;
    EXPECT_EQ(ReadParam("S", "K", "other value", "OTHER"), "other value");
    // Two rows, one for HOTEL and one for OTHER, because with the cache off the OTHER read
    // inserted its own default.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='S'"), "2");
}

TEST(ParamStore, CacheOffSeesChangesMadeElsewhere)
{
    TestHome home;
    EXPECT_EQ(ReadParam("S", "K", "1"), "1");
    home.exec("UPDATE CONFIG SET VALUESTR='2' WHERE SECTIONSTR='S'");
    EXPECT_EQ(ReadParam("S", "K", "1"), "1") << "cached";
    home.dm()->ClearParameterCache();
    EXPECT_EQ(ReadParam("S", "K", "1"), "2");
}

TEST(ParamStore, QuotesAndTurkishLettersRoundTrip)
{
    TestHome home;
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"O'Neil", "Kişi'nin Adı", "değer 'tırnaklı'"},
        {"Şube", "İğneli Ölçü", "çÇşŞıİğĞüÜöÖ"},
        {"x' OR '1'='1", "k", "v'); DELETE FROM CONFIG; --"},
    };
    for (const Case &c : cases) {
        const QString s = QString::fromUtf8(c.section), k = QString::fromUtf8(c.key), v = QString::fromUtf8(c.value);
        EXPECT_EQ(ReadParam(s, k, v), v);
        home.dm()->ClearParameterCache();
        // Clearing the cache forces this read to come back from the table, so the stored text
        // itself must match.
        EXPECT_EQ(ReadParam(s, k, "other"), v);
        WriteParam(s, k, v + "2");
        EXPECT_EQ(ReadParam(s, k, "other"), v + "2");
    }
    EXPECT_EQ(home.dialogs().messages(), QStringList());
    // The third case's value carries "DELETE FROM CONFIG"; more than 20 rows left shows that the
    // table was not emptied by it.
    EXPECT_GT(home.scalar("SELECT COUNT(*) FROM CONFIG").toInt(), 20) << "no statement was changed by a value";
}

TEST(ParamStore, FailedWriteKeepsTheOldRowAndShowsTheError)
{
    TestHome home;
    WriteParam("S", "K", "old");
    // A trigger makes every insert fail, as a full or locked table would.
    home.exec("CREATE TRIGGER NOINSERT BEFORE INSERT ON CONFIG BEGIN SELECT RAISE(ABORT,'config is read-only'); END");
    home.dialogs().clear();
    WriteParam("S", "K", "new");
    // The trigger's error text is shown once, as an "info" dialog.
    EXPECT_EQ(home.dialogs().texts("info"), QStringList({"config is read-only"}));
    // The value stored before the failed write is still in the table.
    EXPECT_EQ(home.scalar("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='S'"), "old");
}

// A failed read is shown and not remembered: an empty value cached in place of, say, the system
// password would let anyone in until the program restarts.
TEST(ParamStore, MissingTableShowsTheErrorAndCachesNothing)
{
    TestHome home;
    // Renaming the table makes the read fail; the cache is cleared so that the read really goes to
    // the table.
    home.exec("ALTER TABLE CONFIG RENAME TO CONFIG_OLD");
    home.dm()->ClearParameterCache();
    home.dialogs().clear();
    // A failed read gives an empty string, not the default "d".
    EXPECT_EQ(ReadParam("S", "K", "d"), "");
    EXPECT_EQ(home.dialogs().texts("message").size(), 1);
    home.exec("ALTER TABLE CONFIG_OLD RENAME TO CONFIG");
    home.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','S','K','stored')");
    EXPECT_EQ(ReadParam("S", "K", "d"), "stored") << "read again from the database";
}

// Sections and keys with blanks, and INI settings beside CONFIG rows, never share a cache entry.
TEST(ParamStore, CacheEntriesNeverCollide)
{
    TestHome home;
    ASSERT_TRUE(home.dm()->parameterCacheOn);
    EXPECT_EQ(ReadParam("Cache", "A B", "first"), "first");
    // Joining section and key with a blank would turn both pairs into "Cache A B"; each read still
    // gets its own default.
    EXPECT_EQ(ReadParam("Cache A", "B", "second"), "second");
    EXPECT_EQ(ReadParam("Cache", "A B", "x"), "first");
    // INI reads with the same section and key neither see the CONFIG value nor replace it in the
    // cache.
    EXPECT_EQ(ReadIniParam("Ayarlar", "Cache", "A B", "from the file"), "from the file");
    EXPECT_EQ(ReadIniParam("Diger", "Cache", "A B", "another file"), "another file");
    EXPECT_EQ(ReadParam("Cache", "A B", "x"), "first");
}

TEST(ParamStore, NoDataModuleNoValue)
{
    EnsureCoreApplication();
    ASSERT_EQ(TFSDM::instance(), nullptr);
    // Without a data module, ReadParam returns an empty string rather than the default.
    EXPECT_EQ(ReadParam("S", "K", "d"), "");
}

TEST(ParamStore, ComputerParametersUseTheComputerName)
{
    TestHome home;
    EXPECT_EQ(ReadComputerParam("KapiKart", "Encoder", "x"), "x");
    // The section is stored with the computer name "PC1" and a dash in front of it.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='PC1-KapiKart'"), "1");
    WriteComputerParam("KapiKart", "Encoder", "y");
    EXPECT_EQ(ReadComputerParam("KapiKart", "Encoder", "x"), "y");
}

TEST(ParamStore, SqlServerStatementTexts)
{
    EXPECT_EQ(ParamStatements::read("HOTEL", "KapiKart", "Kart Baslangic Indexi"),
              "SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR='KapiKart' AND "
              "KEYNAME='Kart Baslangic Indexi'");
    EXPECT_EQ(ParamStatements::insertDefault("HOTEL", "KapiKart", "Kart Baslangic Indexi", "25"),
              "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','KapiKart','Kart Baslangic "
              "Indexi','25')");
    // remove and write name the table as [CONFIG], while read and insertDefault use it bare.
    EXPECT_EQ(ParamStatements::remove("HOTEL", "S", "K"),
              "DELETE FROM [CONFIG] WHERE PROGNAME='HOTEL' AND SECTIONSTR='S' AND KEYNAME='K'");
    EXPECT_EQ(ParamStatements::write("HOTEL", "S", "K", "V"),
              "INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL' , 'S', 'K', 'V')");
    // A single quote in the value is doubled: it's becomes it''s.
    EXPECT_EQ(ParamStatements::write("HOTEL", "S", "K", "it's"),
              "INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL' , 'S', 'K', 'it''s')");
}

TEST(ParamStore, IniParametersWriteTheirDefaultAndHonourTheSentinel)
{
    TestHome home;
    EXPECT_EQ(ReadIniParam("Ayarlar", "SQL Server Params", "Login Name", "SA"), "SA");
    IniFile ini(home.file("Ayarlar.Ini"));
    ASSERT_TRUE(ini.load());
    // The default was written to Ayarlar.Ini in the home folder on the first read.
    EXPECT_EQ(ini.value("SQL Server Params", "Login Name", "?"), "SA");
    // A stored "xyz123" counts as missing.
    WriteIniParam("Ayarlar", "S", "K", "xyz123");
    EXPECT_EQ(ReadIniParam("Ayarlar", "S", "K", "d"), "d");
    // Empty section and key become "XXX".
    WriteIniParam("Ayarlar", "", "", "v");
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("XXX", "XXX"), "v");
}

TEST(ParamStore, IniCacheSkipsDataFiles)
{
    TestHome home;
    EXPECT_EQ(ReadIniParam("Ayarlar", "S", "K", "1"), "1");
    EXPECT_EQ(ReadIniParam("Database", "S", "K2", "1"), "1");
    WriteIniParam("Ayarlar", "S", "K", "2");
    WriteIniParam("Database", "S", "K2", "2");
    EXPECT_EQ(ReadIniParam("Ayarlar", "S", "K", "1"), "1") << "cached";
    // The Database file is read again after the write, so it gives the new value.
    EXPECT_EQ(ReadIniParam("Database", "S", "K2", "1"), "2") << "files beginning with DATA are never cached";
    EXPECT_EQ(QFile(home.file("Database.Ini")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
        << "the database settings file is owner-only";
}

TEST(ParamStore, UnreadableIniGivesTheDefault)
{
    TestHome home;
    QDir(home.path()).mkdir("Bozuk.Ini");   // a folder where the file should be
    // A folder named Bozuk.Ini cannot be read, so the default comes back.
    EXPECT_EQ(ReadIniParam("Bozuk", "S", "K", "d"), "d");
}

TEST(ParamStore, FormNamesAreRecordedOnce)
{
    TestHome home;
    AddFormNameToUsersCfg("FConfig");
    AddFormNameToUsersCfg("FMain");
    AddFormNameToUsersCfg("fconfig");
    QFile f(home.file("Users.Cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "fconfig" matches "FConfig" ignoring case, so it is not added again; the first spelling is
    // kept, and each name ends in CRLF.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "FConfig\r\nFMain\r\n");
}
