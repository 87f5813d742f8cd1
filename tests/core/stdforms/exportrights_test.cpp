// kartbasctl export keeps the station's rights: the forms that list a table decide, the station's own
// tables need the system password, password settings never leave masked, and a filter cannot read
// anything the list does not show.
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/stdforms/exportfilter.h"
#include "core/stdforms/listexport.h"

#include <QFile>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Rights on, a system password and a manual card password set; two level-1 clerks: U1 of group G1,
// whose rows deny the log and the lock-room lists, and U2 of group G2, whose row allows the log.
struct ClerkHome : TestHome {
    ClerkHome()
    {
        WriteParam("Yetkilendirme", QStringLiteral("Güvenlik Sistemi Devrede"), "1");
        WriteParam("Sistem", QStringLiteral("Sistem Şifresi"), "SIRRIM");
        WriteParam("KapiKart", QStringLiteral("Manuel Kart Sifresi"), "4711");
        exec("INSERT INTO [USER] (KODU, ADI, SIFRESI, YETKISI, YGRUBU, GRUBU) VALUES ('S', 'Sistem', '', 7, 0, NULL), "
             "('G1', 'Grup 1', NULL, 1, 1, NULL), ('G2', 'Grup 2', NULL, 1, 1, NULL), "
             "('U1', 'Bir', 'P1', 1, 0, 'G1'), ('U2', 'Iki', 'P2', 1, 0, 'G2')");
        const auto row = [this](const char *code, const char *form, int liste) {
            exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
                                "VALUES ('%1','%2',%3,0,0,0,0,0,0,0,0)")
                     .arg(QLatin1String(code), QString::fromUtf8(form))
                     .arg(liste));
        };
        row("G1", "Log Listesi", 0);
        row("G1", "Kapı Kilit Oda Tanimlari", 0);
        row("G2", "Log Listesi", 1);
        exec("INSERT OR IGNORE INTO KAPIKILITODALAR (ODANO, LOCKNO) VALUES ('101', '0101')");
        exec("CREATE TABLE KASA (NO INTEGER, AD TEXT, SIFRESI TEXT)");
        exec("INSERT INTO KASA VALUES (1, 'Bir', 'x'), (2, 'İki', 'y'), (3, '=HYPERLINK(\"http://x\")', 'z'), "
             "(4, '-12.5', 'z'), (5, '@SUM(A1)', 'z')");
        exec("INSERT INTO FORMLAR (FORMADI, CAPTION, ETABLENAME) VALUES ('FKasa', 'Kasa Listesi', 'KASA')");
        stop();
        write("p1", "P1");
        write("p2", "P2");
        write("sys", "SIRRIM");
        write("wrong", "YANLIS");
    }
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(path() + name);
        f.open(QIODevice::WriteOnly);
        f.write(text + "\n");
    }
    CtlResult exportAs(const QString &user, const QString &table, const QStringList &more = {})
    {
        QFile::remove(out());
        return RunCtl(QStringList{"--home", path(), "--user", user, "--password-file",
                                  path() + (user == "U1" ? "p1" : "p2"), "export", "--table", table, "--format", "csv",
                                  "--out", out()}
                      + more);
    }
    QString out() const { return path() + "out.csv"; }
};

}   // namespace

TEST(ExportRights, TheFormsOfATableAndTheSystemPasswordDecide)
{
    ClerkHome home;
    const QStringList sys = {"--system-password-file", home.path() + "sys"};
    const QStringList wrong = {"--system-password-file", home.path() + "wrong"};
    struct Case {
        const char *user, *table;
        QStringList more;
        bool allowed;
    } cases[] = {
        {"U1", "CONFIG", {}, false},   // the station's settings: the system password first
        {"U1", "CONFIG", wrong, false},
        {"U1", "CONFIG", sys, true},
        {"U1", "LOG", sys, false},   // G1's row denies "Log Listesi", whatever the table is called
        {"U1", "LOGLISTESI", sys, false},
        {"U2", "LOG", sys, true},
        {"U2", "LOG", {}, false},
        {"U1", "KAPIKILITODALAR", {}, false},   // denied "Kapı Kilit Oda Tanimlari"
        {"U2", "KAPIKILITODALAR", {}, true},
        {"U1", "USERD", {}, false},
        {"U1", "RES", {}, false},   // no form lists it
        {"U1", "RES", sys, true},
        {"U1", "KASA", {}, true},   // a form of the form list over it, no row: the level decides
    };
    for (const Case &c : cases) {
        const CtlResult r = home.exportAs(c.user, c.table, c.more);
        const std::string what = std::string(c.user) + " " + c.table + " " + c.more.join(' ').toStdString();
        EXPECT_EQ(r.exitCode == 0, c.allowed) << what << "\n" << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(QFile::exists(home.out()), c.allowed) << what;
    }
    // The settings leave without a password's value.
    ASSERT_EQ(home.exportAs("U1", "CONFIG", sys).exitCode, 0);
    const QString config = readAll(home.out());
    EXPECT_TRUE(config.contains("Manuel Kart Sifresi")) << config.left(300).toStdString();
    for (const char *secret : {"SIRRIM", "4711"})
        EXPECT_FALSE(config.contains(secret)) << secret;
}

TEST(ExportRights, AFilterCannotReadBeyondTheList)
{
    ClerkHome home;
    const char *const refused[] = {
        "(SELECT substr(SIFRESI,1,1) FROM [USER] WHERE KODU='S')='S'",
        "NO IN (SELECT USERID FROM [USER])",
        "EXISTS (SELECT 1 FROM [USER] WHERE SIFRESI LIKE 'P%')",
        "KASA.NO = 1",
        "NO = 1 UNION SELECT 1",
        "SIFRESI = 'x'",   // a column the list never shows
        "load_extension('x') IS NULL",
        "NO = 1; DELETE FROM KASA",
        "NO = 1 --",
        "[USER] IS NULL",
    };
    for (const char *filter : refused) {
        const CtlResult r = home.exportAs("U1", "KASA", {"--filter", QString::fromUtf8(filter)});
        EXPECT_NE(r.exitCode, 0) << filter;
        EXPECT_FALSE(QFile::exists(home.out())) << filter;
    }
    struct Kept {
        const char *filter;
        int rows;
    } kept[] = {{"NO > 1", 4},
                {"AD LIKE 'B%' OR NO IN (2, 3)", 3},
                {"UPPER(AD) = 'BIR' AND NOT NO IS NULL", 1},
                {"AD = 'SELECT * FROM [USER]'", 0}};
    for (const Kept &k : kept) {
        const CtlResult r = home.exportAs("U1", "KASA", {"--filter", QString::fromUtf8(k.filter)});
        ASSERT_EQ(r.exitCode, 0) << k.filter << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(readAll(home.out()).count("\r\n"), k.rows + 1) << k.filter;
    }
    // The rights come before the filter runs: a denied table answers with the refusal, never with
    // what the filter's statement would have said.
    const CtlResult denied = home.exportAs("U1", "LOG", {"--filter", "(SELECT 1/0 FROM [USER]) = 1"});
    EXPECT_NE(denied.exitCode, 0);
    EXPECT_TRUE((denied.out + denied.err).contains("Yetkisi Yok")) << (denied.out + denied.err).toStdString();
}

TEST(ExportRights, SpreadsheetFormulasLeaveAsText)
{
    ClerkHome home;
    ASSERT_EQ(home.exportAs("U1", "KASA").exitCode, 0);
    const QString csv = readAll(home.out());
    EXPECT_TRUE(csv.contains("\"'=HYPERLINK(\"\"http://x\"\")\"")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\"'@SUM(A1)\""));
    EXPECT_TRUE(csv.contains("\"-12.5\"")) << "a negative number stays a number";
    struct Case {
        const char *value, *written;
    } cases[] = {{"=1+1", "'=1+1"}, {"+cmd", "'+cmd"}, {"-2+3", "'-2+3"}, {"@x", "'@x"}, {"\tx", "'\tx"},
                 {"-7", "-7"},      {"+3.5", "+3.5"},  {"a=b", "a=b"},    {"", ""},      {"Oda 212", "Oda 212"}};
    for (const Case &c : cases)
        EXPECT_EQ(SpreadsheetSafeText(QString::fromUtf8(c.value)), QString::fromUtf8(c.written)) << c.value;
}
