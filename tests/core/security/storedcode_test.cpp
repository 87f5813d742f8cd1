// Stored scripts, designs and menu commands run at every station: whatever path changes them (a
// dataset, the menu designer, deleting a design, putting back a deleted row) asks for the system
// password, refuses a low rights level while the rights system is on, and leaves an audit row.
#include "core/datamodule/auditlog.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "core/security/signin.h"
#include "core/stdforms/formmenu.h"
#include "core/stdforms/formdesignrows.h"
#include "core/stdforms/formsettings.h"
#include "testhome.h"

#include <gtest/gtest.h>

namespace {

// The refusal text these tests expect in the info dialog when a change is blocked.
const QString refused = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");

// Each test signs in as S, sets the system password to GIZLI, and seeds form FDeneme with a script
// and one menu row whose command is FCSR('FLog', 0).
class StoredCode : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error)) << error.toStdString();
        WriteParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("GIZLI"));
        home.exec(
            QStringLiteral("INSERT INTO FORMLAR (FORMADI, FSCRIPT, WIDTH) VALUES ('FDeneme', 'begin end.', 800)"));
        home.exec(QStringLiteral("INSERT INTO TDMENU (FORMADI, CAPTION, USTMENU, KOMUT) VALUES ('FDeneme', 'Log', 0, "
                                 "'FCSR(''FLog'', 0)')"));
        // Setup dialogs are cleared so each test counts only its own prompts.
        home.dialogs().clear();
    }
    // User() is shared, so it is reset to defaults for the next test.
    void TearDown() override { User() = UserValues(); }

    // Opens the statement's rows, changes (or, for an insert, fills) the field and posts; the outcome
    // of the post.
    bool store(const QString &sql, const QString &field, const QVariant &value, bool insert = false)
    {
        std::unique_ptr<TDDSet> ds;
        OpenNewQuery(ds, sql);   // false for no rows
        // The return of OpenNewQuery is not used because it is false for an empty result, which
        // the insert case needs; only a missing or inactive set stops here.
        if (!ds || !ds->Active())
            return false;
        if (!(insert ? ds->Append() : ds->Edit()))
            return false;
        // Inserted FORMDETAY rows are tied to FDeneme before the tested field is set.
        if (insert)
            ds->SetValue(QStringLiteral("FORMADI"), QStringLiteral("FDeneme"));
        ds->SetValue(field, value);
        // A refusal shows up as a failed Post; Cancel drops the pending edit or insert so the set
        // does not keep it.
        const bool ok = ds->Post();
        if (!ok)
            ds->Cancel();
        return ok;
    }

    int auditRows(const QString &table)
    {
        // %1 is a bare table name, e.g. FORMLAR, matched against the LOG table's [TABLE] column.
        return home.scalar(QStringLiteral("SELECT COUNT(*) FROM [LOG] WHERE [TABLE]='%1'").arg(table)).toInt();
    }

    TestHome home;
};

// One stored-code column to change: the SELECT to open, the field and new value, whether to
// append, and a query that reads the result.
struct DataSetCase {
    const char *name;
    const char *sql;
    const char *field;
    const char *value;
    bool insert;
    const char *check;   // reads the stored value back
    // The check query's result before any change; after a successful store it must differ.
    const char *before;
};

TEST_F(StoredCode, DataSetChangesNeedTheSystemPasswordAndAreAudited)
{
    const DataSetCase cases[] = {
        {"script", "SELECT * FROM FORMLAR WHERE FORMADI='FDeneme'", "FSCRIPT", "begin WriteLn(1); end.", false,
         "SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FDeneme'", "begin end."},
        {"event bindings", "SELECT * FROM FORMLAR WHERE FORMADI='FDeneme'", "SCRIPTEVENTS", "AEkle,OnExecute,Ekle",
         false, "SELECT IFNULL(SCRIPTEVENTS,'') FROM FORMLAR WHERE FORMADI='FDeneme'", ""},
        {"designed control", "SELECT * FROM FORMDETAY WHERE 1=0", "OBJEADI", "cxDBTextEdit1", true,
         "SELECT COUNT(*) FROM FORMDETAY", "0"},
        {"menu command", "SELECT * FROM TDMENU WHERE FORMADI='FDeneme'", "KOMUT", "FCSR('FUser', 0)", false,
         "SELECT KOMUT FROM TDMENU WHERE FORMADI='FDeneme'", "FCSR('FLog', 0)"},
    };
    for (const DataSetCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = QString::fromLatin1(c.field);
        // Word 3 of the SELECT is the table: 'SELECT * FROM FORMLAR WHERE …' splits at spaces into
        // SELECT, *, FROM, FORMLAR.
        const QString table = QString::fromLatin1(c.sql).section(QLatin1Char(' '), 3, 3);
        const int audited = auditRows(table);
        // A wrong password, then none at all: nothing is stored, nothing audited.
        for (const QVariant &answer : {QVariant(QStringLiteral("YANLIS")), QVariant()}) {
            home.dialogs().clear();
            home.dialogs().queueAnswer(answer);
            EXPECT_FALSE(store(QString::fromLatin1(c.sql), field, QString::fromUtf8(c.value), c.insert));
            // Each attempt shows exactly one password prompt, followed by the refusal.
            EXPECT_EQ(home.dialogs().texts(QStringLiteral("password")).size(), 1);
            EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{refused});
            EXPECT_EQ(home.scalar(QString::fromLatin1(c.check)), QString::fromUtf8(c.before));
            EXPECT_EQ(auditRows(table), audited);
        }
        home.dialogs().queueAnswer(QStringLiteral("GIZLI"));
        EXPECT_TRUE(store(QString::fromLatin1(c.sql), field, QString::fromUtf8(c.value), c.insert));
        EXPECT_NE(home.scalar(QString::fromLatin1(c.check)), QString::fromUtf8(c.before));
        // A successful change adds exactly one audit row for its table.
        EXPECT_EQ(auditRows(table), audited + 1);
    }
    // Other columns of the same rows are no stored code: no password asked.
    home.dialogs().clear();
    // WIDTH is in the same FORMLAR row but is not stored code, so it saves without a prompt.
    EXPECT_TRUE(store(QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI='FDeneme'"), QStringLiteral("WIDTH"), 900));
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("password")).isEmpty());
}

TEST_F(StoredCode, WithTheRightsSystemOnALevelBelowSixIsRefusedBeforeThePassword)
{
    WriteParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("1"));
    const QString sql = QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI='FDeneme'");
    // At level 5, with the rights system on, the change is refused before any prompt, so the
    // queued GIZLI is left unused.
    User().rightsLevel = 5;
    home.dialogs().queueAnswer(QStringLiteral("GIZLI"));
    EXPECT_FALSE(store(sql, QStringLiteral("FSCRIPT"), QStringLiteral("begin end;")));
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("password")).isEmpty());
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{refused});
    // Level 6 passes the level check, and the still-queued GIZLI then answers the prompt.
    User().rightsLevel = 6;
    EXPECT_TRUE(store(sql, QStringLiteral("FSCRIPT"), QStringLiteral("begin end;")));
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FDeneme'")),
              QStringLiteral("begin end;"));
}

TEST_F(StoredCode, MenuDesignerDesignDeletionAndRestoreAskToo)
{
    home.exec(QStringLiteral("INSERT INTO FORMDETAY (FORMDETAYID, FORMADI, OBJEADI) VALUES (1, 'FDeneme', 'x1')"));
    // MENUID is read once so the later checks look up the same menu row.
    const QString menuId = home.scalar(QStringLiteral("SELECT MENUID FROM TDMENU WHERE FORMADI='FDeneme'"));

    // The menu designer: a changed command.
    QVector<MenuDesignNode> roots = MenuDesignTree(QStringLiteral("FDeneme"));
    // SetUp made exactly one top-level menu row for FDeneme.
    ASSERT_EQ(roots.size(), 1);
    roots[0].command = QStringLiteral("FCSR('FUser', 0)");
    QString error;
    home.dialogs().queueAnswer(QStringLiteral("YANLIS"));
    // A wrong password makes the save fail and leaves KOMUT as it was.
    EXPECT_FALSE(SaveMenuDesign(QStringLiteral("FDeneme"), roots, {}, &error));
    EXPECT_TRUE(error.isEmpty()) << "the refusal was shown";
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID=") + menuId),
              QStringLiteral("FCSR('FLog', 0)"));
    // A caption alone is no command: stored without a password.
    roots = MenuDesignTree(QStringLiteral("FDeneme"));
    // The tree is read again so that only the caption differs from what is stored.
    roots[0].caption = QStringLiteral("Kayıtlar");
    home.dialogs().clear();
    EXPECT_TRUE(SaveMenuDesign(QStringLiteral("FDeneme"), roots, {}, &error)) << error.toStdString();
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("password")).isEmpty());
    // The same roots, now with a new command too, prompt again and save once GIZLI is given.
    roots[0].command = QStringLiteral("FCSR('FUser', 0)");
    home.dialogs().queueAnswer(QStringLiteral("GIZLI"));
    EXPECT_TRUE(SaveMenuDesign(QStringLiteral("FDeneme"), roots, {}, &error)) << error.toStdString();
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID=") + menuId),
              QStringLiteral("FCSR('FUser', 0)"));
    // The caption-only save added no TDMENU audit row; the command change added one.
    EXPECT_EQ(auditRows(QStringLiteral("TDMENU")), 1);

    // Deleting the designed controls.
    home.dialogs().queueAnswer(QStringLiteral("YANLIS"));
    // Deleting designed controls is guarded the same way: a wrong password keeps the x1 row.
    EXPECT_FALSE(DeleteDesignedFields(QStringLiteral("FDeneme")));
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY")), QStringLiteral("1"));
    home.dialogs().queueAnswer(QStringLiteral("GIZLI"));
    EXPECT_TRUE(DeleteDesignedFields(QStringLiteral("FDeneme")));
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY")), QStringLiteral("0"));
    EXPECT_EQ(auditRows(QStringLiteral("FORMDETAY")), 1);

    // A log row names any table: putting a designed control "back" is storing one.
    home.dialogs().queueAnswer(QStringLiteral("YANLIS"));
    // The record text holds 'FIELD value' pairs, each ended by a carriage return; with a wrong
    // password no FORMDETAY row is created.
    EXPECT_FALSE(RestoreDeletedRecord(QStringLiteral("SIL"), QStringLiteral("FORMDETAY"),
                                      QStringLiteral("FORMDETAYID 7\rFORMADI FDeneme\rOBJEADI y1\r")));
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY")), QStringLiteral("0"));
}

}   // namespace
