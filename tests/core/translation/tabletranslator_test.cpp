/*
 * Tests TableTranslator, the Translator service that looks texts up in the setup database's
 * LANGSENT and LANGSENTD tables. A text is matched by its TranslationKey. A new key gets a
 * LANGSENT row numbered from the SAYACLAR counter and an empty LANGSENTD row for the current
 * language. Results are cached per language for the run, so repeated calls run no SQL. Turkish or
 * empty language codes return the text unchanged and write nothing, and the message-box helpers
 * translate only sentences already stored.
 */
#include "testhome.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/translation/tabletranslator.h"

#include <QSqlQuery>

namespace {
// A signed-in language over a fresh setup database, with the table translator provided.
struct LanguageHome : TestHome {
    // provided is built from translator, which works only because translator is declared before
    // it. The destructor clears the language so later tests start in a Turkish session.
    explicit LanguageHome(const QString &language = QStringLiteral("EN")) : provided(translator)
    {
        Translation::setCurrentLanguage(language);
    }
    ~LanguageHome() { Translation::setCurrentLanguage(QString()); }

    QString setup(const QString &sql)
    {
        QSqlQuery q(dm()->DBSetup->database());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<none>");
        return q.value(0).toString();
    }
    void setupExec(const QString &sql)
    {
        QSqlQuery q(dm()->DBSetup->database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // Counts the statements the setup connection runs.
    int statements = 0;
    QStringList ran;
    // Only statements the setup connection itself runs are counted. setup() and setupExec use a
    // plain QSqlQuery and add nothing, as the zero count in the cache test shows.
    void countStatements()
    {
        dm()->DBSetup->OnWillExecute = [this](TKorvaneDB &, const QString &sql) {
            ++statements;
            ran << sql;
        };
    }

    TableTranslator translator;
    ScopedService<Translator> provided;
};
}   // namespace

TEST(TableTranslator, KeyFoldsTurkishLettersAndCaseAndCutsAt255)
{
    // Turkish letters fold to plain capitals, only a-z is raised so é stays, and the key is cut at
    // 255 characters.
    EXPECT_EQ(TranslationKey("Kayıt Yok"), "KAYIT YOK");
    EXPECT_EQ(TranslationKey("Şube çğüöİ"), "SUBE CGUOI");
    EXPECT_EQ(TranslationKey("a-z 1,2 é"), "A-Z 1,2 é") << "only a-z is raised";
    EXPECT_EQ(TranslationKey(QString(300, 'x')), QString(255, 'X'));
}

TEST(TableTranslator, TurkishWritesNothing)
{
    LanguageHome home;
    // Each of these codes counts as Turkish.
    for (const char *code : {"tr", "TR", "", "Turkish"}) {
        Translation::setCurrentLanguage(code);
        EXPECT_FALSE(Translation::active()) << code;
        EXPECT_EQ(Translate("Kayıt Yok"), "Kayıt Yok") << code;
    }
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENT"), "0");
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENTD"), "0");
}

TEST(TableTranslator, NewTextGetsItsRowsAndCaseOrTurkishLettersShareThem)
{
    LanguageHome home;
    EXPECT_EQ(Translate("Kayıt"), "Kayıt") << "not translated yet";
    // The first sight returns the text and writes key 1 with '' names, plus an empty EN
    // translation with CTYPE 0.
    EXPECT_EQ(home.setup("SELECT LANGSENTID||'|'||quote(FORMNAME)||'|'||quote(COMPNAME)||'|'||LANGSENT FROM LANGSENT"),
              "1|''|''|KAYIT")
        << "the first key of a fresh counter is 1, names '' (never NULL)";
    EXPECT_EQ(home.setup("SELECT LANGSENTID||'|'||LANGCODE||'|'||quote(TRANSLATION)||'|'||quote(CTYPE) FROM LANGSENTD"),
              "1|EN|''|0");

    home.setupExec("UPDATE LANGSENTD SET TRANSLATION='Record'");
    home.setupExec("INSERT INTO LANGSENT VALUES (7,'','','SUBE')");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (7,'EN','Branch',NULL)");
    // forget() drops the cache so the rows edited directly are read again. Without it the cached
    // empty result for "Kayıt" would still be returned.
    home.translator.forget();
    const struct {
        const char *text, *expected;
    } cases[] = {{"Kayıt", "Record"}, {"KAYIT", "Record"}, {"kayit", "Record"}, {"Şube", "Branch"}, {"SUBE", "Branch"}};
    for (const auto &c : cases)
        EXPECT_EQ(Translate(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENT"), "2");
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENTD"), "2");

    // Another language gets its own translation row for the same sentence.
    Translation::setCurrentLanguage("de");
    // The de lookup adds only a LANGSENTD row. The sentence is shared, and the counts stay at one
    // LANGSENT row.
    EXPECT_EQ(Translate("Kayıt"), "Kayıt");
    EXPECT_EQ(home.setup("SELECT group_concat(LANGCODE) FROM (SELECT LANGCODE FROM LANGSENTD WHERE LANGSENTID=1 ORDER "
                         "BY LANGSENTDID)"),
              "EN,de");
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('|').toStdString();
}

TEST(TableTranslator, LongTextIsFoundByItsFirst255)
{
    LanguageHome home;
    // 250 letters plus "ışık" make 254, so head plus "X" gives a key of exactly 255. A longer text
    // is cut to the same 255, and "x" folds to "X", so both lookups hit key 3.
    const QString head = QString(250, QLatin1Char('a')) + QStringLiteral("ışık");
    EXPECT_EQ(head.size(), 254);
    home.setupExec("INSERT INTO LANGSENT VALUES (3,'',''," + SqlQuote(TranslationKey(head + "X")) + ")");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (3,'EN','long one',0)");
    EXPECT_EQ(Translate(head + "X" + QString(45, 'b')), "long one");
    EXPECT_EQ(Translate(head + "x tail that differs"), "long one");
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENT"), "1");
}

TEST(TableTranslator, CacheHitRunsNoSqlAndOwnEditsShow)
{
    LanguageHome home;
    home.countStatements();
    EXPECT_EQ(Translate("Kart Yaz"), "Kart Yaz");
    const int firstSight = home.statements;
    // Two look-ups, the counter's statements and two inserts; no more.
    EXPECT_GE(firstSight, 4);
    EXPECT_LE(firstSight, 8) << home.ran.join('\n').toStdString();

    home.statements = 0;
    home.setupExec("UPDATE LANGSENTD SET TRANSLATION='Write Card'");
    // The cached empty result is returned as the text itself, even after the direct update.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Translate("KART YAZ"), "KART YAZ") << "read once per run";
    EXPECT_EQ(home.statements, 0);

    // remember() sets the cache for one language without running SQL.
    home.translator.remember("EN", "Kart Yaz", "Write Card");
    EXPECT_EQ(Translate("Kart Yaz"), "Write Card");
    home.translator.remember("de", "Kart Yaz", "Karte schreiben");
    EXPECT_EQ(Translate("Kart Yaz"), "Write Card") << "each language has its own";
    EXPECT_EQ(home.statements, 0);

    // A known text in a new language costs one look-up of each table and the new translation row.
    Translation::setCurrentLanguage("de");
    EXPECT_EQ(Translate("Kart Yaz"), "Kart Yaz");
    // The sentence is known, so the cost is one LANGSENT look-up, one LANGSENTD look-up and one
    // insert.
    EXPECT_EQ(home.statements, 3);
}

TEST(TableTranslator, ConfirmModeAsksEveryCallAndStoresTheAnswer)
{
    LanguageHome home;
    // With this parameter every call opens an input box prefilled with the text and stores the
    // answer given.
    WriteParam("LANG", "Textlerin Tercumesini Onaylat", "1");
    home.dialogs().queueAnswer(QString("Write Card"));
    EXPECT_EQ(Translate("Kart Yaz"), "Write Card");
    EXPECT_EQ(home.setup("SELECT TRANSLATION FROM LANGSENTD"), "Write Card");

    home.dialogs().queueAnswer(QVariant());   // cancelled: the stored one stays
    EXPECT_EQ(Translate("Kart Yaz"), "Write Card");
    home.dialogs().queueAnswer(QString("Write a Card"));
    EXPECT_EQ(Translate("Kart Yaz"), "Write a Card");
    EXPECT_EQ(home.setup("SELECT TRANSLATION FROM LANGSENTD"), "Write a Card");

    const auto inputs = home.dialogs().boxes();
    // Three calls give three boxes, including the cancelled one.
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs.at(0).caption, "Please Enter EN Translation :");
    EXPECT_EQ(inputs.at(0).text, "Kart Yaz");

    // Switched off for this run only: CONFIG keeps its value.
    home.translator.setConfirmTranslations(false);
    EXPECT_EQ(Translate("Kart Yaz"), "Write a Card");
    EXPECT_EQ(home.dialogs().boxes().size(), 3);
    EXPECT_EQ(ReadParam("LANG", "Textlerin Tercumesini Onaylat"), "1");
}

TEST(TableTranslator, BrokenSetupDatabaseGivesTheTextAndOneError)
{
    LanguageHome home;
    // Without LANGSENTD each call returns the text, and only one error message is shown over the
    // three calls.
    home.setupExec("DROP TABLE LANGSENTD");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Translate("Kart Yaz"), "Kart Yaz");
    EXPECT_EQ(home.dialogs().texts("error").size(), 1) << home.dialogs().messages().join('|').toStdString();
}

TEST(TableTranslator, SqlServerStatements)
{
    // The statements use the SQL Server form, with ISNULL and doubled quotes.
    EXPECT_EQ(
        TranslationSql::findSentence("O'NUN KAYDI"),
        "SELECT * FROM LANGSENT WHERE ISNULL(FORMNAME,'')='' AND ISNULL(COMPNAME,'')='' AND  LANGSENT='O''NUN KAYDI'");
    EXPECT_EQ(TranslationSql::findTranslation("EN", 42),
              "SELECT * FROM LANGSENTD WHERE LANGCODE='EN' AND LANGSENTID=042");
}

TEST(TableTranslator, CtlTranslatePrintsAndRecords)
{
    TestHome home;
    const QString dir = home.path();
    // The home is stopped while the ctl runs, and started again only to edit the stored
    // translation.
    home.stop();
    CtlResult r = RunCtl({"--home", dir, "translate", "Kart Yaz", "--lang", "EN"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Kart Yaz\n") << "recorded, not translated yet";
    ASSERT_TRUE(home.start());
    {
        QSqlQuery q(home.dm()->DBSetup->database());
        ASSERT_TRUE(q.exec("UPDATE LANGSENTD SET TRANSLATION='Write Card' WHERE LANGCODE='EN'"));
        ASSERT_EQ(q.numRowsAffected(), 1);
    }
    home.stop();
    const struct {
        QStringList args;
        int exitCode;
        QString out;
    } cases[] = {
        {{"translate", "KART YAZ", "--lang", "EN"}, 0, "Write Card\n"},
        {{"translate", "Kart Yaz", "--lang", "tr"}, 0, "Kart Yaz\n"},
        {{"translate", "Kart Yaz"}, 2, ""},
        {{"translate", "--lang", "EN"}, 2, ""},
    };
    for (const auto &c : cases) {
        r = RunCtl(QStringList{"--home", dir} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    }
}

TEST(TableTranslator, MessageBoxesTranslateStoredSentencesAndAddNothing)
{
    LanguageHome home;
    home.setupExec("INSERT INTO LANGSENT VALUES (1,'','','KART YAZILDI')");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','Card written',0)");
    home.setupExec("INSERT INTO LANGSENT VALUES (2,'','','KART OKUNDU')");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','',0)");
    // The counter is set past the stored ids, so any new row would be easy to spot.
    home.setupExec("UPDATE SAYACLAR SET SIRANO=12 WHERE TABLENAME='LANGSENT'");
    home.countStatements();
    // Each helper shows either the stored translation or the text as given. ShowInfo finds "Card
    // written", ShowError's stored translation is empty, and the pasted message is not in the
    // table at all.
    ShowInfo("Kart Yazıldı");   // a fixed text the table holds
    ShowError("Kart Okundu");   // held, not translated yet
    ShowWarning("Oda 101 için kart yazılamadı: no such column X");   // data pasted in
    AskYesNo("Oda 101 için kart yazılamadı: no such column X");
    EXPECT_EQ(home.dialogs().messages(),
              QStringList({"Card written", "Kart Okundu", "Oda 101 için kart yazılamadı: no such column X",
                           "Oda 101 için kart yazılamadı: no such column X"}));
    // The message helpers add no rows.
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENT"), "2") << "nothing added";
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENTD"), "2");
    // What was not found is not looked up again in this run; Translate still records it.
    const int statements = home.statements;
    ShowWarning("Oda 101 için kart yazılamadı: no such column X");
    // A text not found is remembered as missing, so asking again runs no statements.
    EXPECT_EQ(home.statements, statements);
    Translate("Oda Seçiniz");
    // Translate, unlike the message helpers, records the new text.
    EXPECT_EQ(home.setup("SELECT COUNT(*) FROM LANGSENT"), "3");
}
