/*
 * Checks that writes to USER and USERD are limited by rights level whatever makes them: datasets
 * on the main connection, clipboard pastes and the bulk rights commands. AdminHome fills the user
 * table with two groups and three users, and its signIn() sets User() and the connection's audit
 * label directly. apply() performs one insert, edit or delete through a TDDSet and returns the
 * error it got. Tests compare table contents before and after a refused write to show nothing was
 * stored, and read back the dataset's LOG rows to confirm one audit row per changed record.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dataset/tddset.h"
#include "core/security/rightsadmin.h"
#include "core/security/rightsrows.h"
#include "core/stdforms/listpaste.h"

#include <QFile>

namespace {

// Users and groups of several levels; the signed-in user is set by each case.
struct AdminHome : TestHome {
    AdminHome()
    {
        // Clearing first leaves exactly five rows: groups G1 (level 1) and G7 (level 7) with
        // YGRUBU 1, ALI in G1, PATRON at 7 and VELI at 1.
        exec("DELETE FROM [USER]");
        exec("INSERT INTO [USER] (KODU, ADI, YGRUBU, YETKISI, GRUBU) VALUES ('G1', 'Kat', 1, 1, NULL), "
             "('G7', 'Yonetim', 1, 7, NULL), ('ALI', 'Ali', 0, 1, 'G1'), ('PATRON', 'Patron', 0, 7, NULL), "
             "('VELI', 'Veli', 0, 1, NULL)");
    }
    ~AdminHome() { User() = UserValues(); }
    // Sets the session without LoginService, so groupCode is simply the user's own code.
    void signIn(const QString &code, int level)
    {
        User().userCode = code;
        User().groupCode = code;
        User().rightsLevel = level;
        // The audit label the sign-in gives the connection.
        dm()->DB->eUserCode = code;
    }
    int count(const QString &sql) { return scalar(sql).toInt(); }
    // Joins ISLEM:TABLE:KAYITNO:DEGISIKLIK of the LOG rows matching where, in LOGID order and
    // separated by '|'; where is pasted into the SQL as it stands.
    QString log(const QString &where)
    {
        return scalar("SELECT group_concat(r, '|') FROM (SELECT ISLEM || ':' || [TABLE] || ':' || IFNULL(KAYITNO,'') "
                      "|| ':' || IFNULL(DEGISIKLIK,'') AS r FROM LOG WHERE "
                      + where + " ORDER BY LOGID)");
    }
};

// One change through a dataset on the main connection, as a form, a paste or a script makes it.
struct Change {
    const char *name;
    const char *table;
    const char *filter;   // the row changed (edit, delete); empty: a new row
    AuditKind kind;
    // Column and value pairs set in this order before Post; left empty for deletes.
    QVector<QPair<const char *, QVariant>> values;
};

// Opens the table filtered to the target row, or with 1=0 for an insert so no rows load, then
// deletes, or appends or edits and posts. It returns false when the open fails or an edit or
// delete finds no row. The error is taken from LastError only after Delete or Post.
bool apply(TestHome &home, const Change &c, QString *error)
{
    TDDSet ds(home.dm()->DB);
    ds.eTableName = c.table;
    ds.eFilter = c.kind == AuditKind::Insert ? "1=0" : c.filter;
    if (!ds.Open(error) || (c.kind != AuditKind::Insert && ds.IsEmpty()))
        return false;
    if (c.kind == AuditKind::Delete) {
        const bool ok = ds.Delete();
        *error = ds.LastError();
        return ok;
    }
    if (!(c.kind == AuditKind::Insert ? ds.Append() : ds.Edit()))
        return false;
    for (const auto &v : c.values)
        ds.SetValue(v.first, v.second);
    const bool ok = ds.Post();
    *error = ds.LastError();
    return ok;
}

}   // namespace

// Users, groups and rights rows are changed at rights level 5 and above, by anyone however the change
// is made, and nobody makes, changes or removes an account above their own level. Other tables are not
// concerned.
TEST(RightsAdmin, ChangesOfUsersAndRightsRowsAreCheckedAtTheWrite)
{
    const QString notSignedIn = QString::fromUtf8("Önce Sisteme Giriş Yapınız !");
    const QString lowLevel = QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır");
    const QString above = QString::fromUtf8("Kendi yetki seviyenizden yüksek bir kullanıcı veya grup değiştirilemez");
    // Nobody signed in is refused first, and below level 5 everything is refused, even one's own
    // row. At 5, a change is refused when the account's level, or its group's level (G7 is 7), is
    // above 5; this includes lowering or deleting PATRON. ALI's KAPIKILITODALAR insert shows other
    // tables are not checked.
    const struct {
        const char *who;
        int level;
        Change change;
        QString refusal;   // empty: stored
    } cases[] = {
        {"",
         0,
         {"a user, nobody signed in", "USER", "", AuditKind::Insert, {{"KODU", "HACK"}, {"YETKISI", 1}}},
         notSignedIn},
        {"ALI", 1, {"a level-7 user", "USER", "", AuditKind::Insert, {{"KODU", "HACK"}, {"YETKISI", 7}}}, lowLevel},
        {"ALI", 4, {"a level-1 user", "USER", "", AuditKind::Insert, {{"KODU", "HACK"}, {"YETKISI", 1}}}, lowLevel},
        {"ALI", 1, {"a rights row", "USERD", "", AuditKind::Insert, {{"KODU", "G1"}, {"FORM", "Odalar"}}}, lowLevel},
        {"ALI", 1, {"one's own level", "USER", "KODU='ALI'", AuditKind::Edit, {{"YETKISI", 7}}}, lowLevel},
        {"ALI", 1, {"another user", "USER", "KODU='VELI'", AuditKind::Delete, {}}, lowLevel},
        {"MUDUR", 5, {"a level-5 user", "USER", "", AuditKind::Insert, {{"KODU", "YENI"}, {"YETKISI", 5}}}, ""},
        {"MUDUR", 5, {"a level-7 user", "USER", "", AuditKind::Insert, {{"KODU", "YENI"}, {"YETKISI", 7}}}, above},
        {"MUDUR",
         5,
         {"a low user in a level-7 group",
          "USER",
          "",
          AuditKind::Insert,
          {{"KODU", "YENI"}, {"YETKISI", 1}, {"GRUBU", "G7"}}},
         above},
        {"MUDUR", 5, {"ALI into the level-7 group", "USER", "KODU='ALI'", AuditKind::Edit, {{"GRUBU", "G7"}}}, above},
        {"MUDUR", 5, {"a group raised to 7", "USER", "KODU='G1'", AuditKind::Edit, {{"YETKISI", 7}}}, above},
        {"MUDUR", 5, {"the level-7 user lowered", "USER", "KODU='PATRON'", AuditKind::Edit, {{"YETKISI", 1}}}, above},
        {"MUDUR", 5, {"the level-7 user", "USER", "KODU='PATRON'", AuditKind::Delete, {}}, above},
        {"MUDUR", 5, {"a level-1 user", "USER", "KODU='VELI'", AuditKind::Delete, {}}, ""},
        {"MUDUR", 5, {"a rights row", "USERD", "", AuditKind::Insert, {{"KODU", "G1"}, {"FORM", "Odalar"}}}, ""},
        {"PATRON", 7, {"a level-7 user", "USER", "", AuditKind::Insert, {{"KODU", "YENI"}, {"YETKISI", 7}}}, ""},
        {"ALI",
         1,
         {"a lock room",
          "KAPIKILITODALAR",
          "",
          AuditKind::Insert,
          {{"ODANO", "999"}, {"KAPIKILITODANO", "999"}, {"LOCKNO", "9990"}}},
         ""},
    };
    for (const auto &c : cases) {
        // A fresh home per case, so a change stored by one case does not carry into the next.
        AdminHome home;
        home.signIn(c.who, c.level);
        // Snapshot of every user's code, level and group; a refused write must leave it and the
        // USERD count unchanged.
        const QString before = home.scalar("SELECT group_concat(KODU || YETKISI || IFNULL(GRUBU,'-')) FROM [USER]");
        const int rightsRows = home.count("SELECT COUNT(*) FROM USERD");
        QString error;
        const bool stored = apply(home, c.change, &error);
        EXPECT_EQ(stored, c.refusal.isEmpty()) << c.change.name << ": " << error.toStdString();
        EXPECT_TRUE(c.refusal.isEmpty() ? error.isEmpty() : error.startsWith(c.refusal))
            << c.change.name << ": " << error.toStdString();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(home.scalar("SELECT group_concat(KODU || YETKISI || IFNULL(GRUBU,'-')) FROM [USER]"), before)
                << c.change.name;
            EXPECT_EQ(home.count("SELECT COUNT(*) FROM USERD"), rightsRows) << c.change.name;
        }
    }
}

// The clipboard's rows reach USER through the same write: the paste of a level-7 HACK by a
// level-1 user stores nothing; the paste itself needs the form's add and edit rights.
TEST(RightsAdmin, APasteOfUsersIsCheckedLikeAnyWrite)
{
    AdminHome home;
    TDDSet users(home.dm()->DB);
    users.eTableName = "USER";
    ASSERT_TRUE(users.Open());
    // A header line, then one row: a level-7 HACK with a password.
    const QVector<QStringList> lines = {{"KODU", "ADI", "SIFRESI", "YETKISI"}, {"HACK", "Hacker", "X", "7"}};
    for (const int level : {1, 5}) {
        home.signIn("ALI", level);
        // Level 5 is refused too, since HACK's level 7 is above it; the error starts with the
        // failing line's number.
        const PasteResult r = PasteLines(users, lines, true, {}, {});
        EXPECT_FALSE(r.ok) << level;
        EXPECT_TRUE(r.error.startsWith("2. satır: ")) << r.error.toStdString();
        EXPECT_EQ(home.count("SELECT COUNT(*) FROM [USER] WHERE KODU='HACK'"), 0) << level;
    }
    home.signIn("PATRON", 7);
    // At level 7 the same paste through the already open dataset is stored.
    EXPECT_TRUE(PasteLines(users, lines, true, {}, {}).ok);
    EXPECT_EQ(home.scalar("SELECT YETKISI FROM [USER] WHERE KODU='HACK'"), "7");

    // The arguments are the add and edit rights; both are needed, otherwise the refusal text is
    // returned.
    EXPECT_EQ(PasteRefusal(true, true), "");
    for (const auto &rights : {std::pair(false, true), std::pair(true, false)})
        EXPECT_EQ(PasteRefusal(rights.first, rights.second), QString::fromUtf8("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
}

// The bulk rights commands refuse below level 5 and write nothing.
TEST(RightsAdmin, BulkRightsCommandsNeedARightsAdministrator)
{
    AdminHome home;
    // The fixed USERDID 40 lets SetAllRights name this row.
    home.exec("INSERT INTO USERD (USERDID, KODU, FORM, LISTE) VALUES (40, 'ALI', 'Odalar', 0)");
    QFile cfg(home.file("Users.Cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("Odalar\nKasa\n");
    cfg.close();
    home.signIn("ALI", 1);
    const QString lowLevel = QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır");
    // At level 1 every bulk command is refused with the same level message.
    EXPECT_EQ(AddMissingRightsRows("Odalar", false).error, lowLevel);
    EXPECT_EQ(AddMissingRightsRows("Odalar", true).error, lowLevel);
    EXPECT_EQ(AddAllModules("G1", 1).error, lowLevel);
    QString error;
    EXPECT_FALSE(SetAllRights(40, true, &error));
    EXPECT_EQ(error, lowLevel);
    TDDSet users(home.dm()->DB);
    users.eTableName = "USER";
    users.eFilter = "KODU='VELI'";
    ASSERT_TRUE(users.Open());
    EXPECT_FALSE(DeleteUserWithRights(users, &error));
    EXPECT_EQ(error, lowLevel);
    EXPECT_TRUE(home.dialogs().texts("confirm").isEmpty()) << "refused before the question";
    // USERD, USER and the LOG all show no change afterwards.
    EXPECT_EQ(home.scalar("SELECT group_concat(KODU || ':' || FORM || ':' || LISTE) FROM USERD"), "ALI:Odalar:0");
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM [USER]"), 5);
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM LOG WHERE [TABLE] LIKE 'USER%'"), 0);
}

// Each bulk rights command leaves an audit row per row it changed, as the dataset writes them.
TEST(RightsAdmin, BulkRightsCommandsLeaveAnAuditRowPerRow)
{
    AdminHome home;
    home.signIn("PATRON", 7);
    // Joins ICERIK1 of PATRON's LOG rows for one operation and table.
    const auto rowsOf = [&](const QString &operation, const QString &table) {
        return home.scalar("SELECT group_concat(ICERIK1, '|') FROM LOG WHERE ISLEM='" + operation + "' AND [TABLE]='"
                           + table + "' AND [USER]='PATRON'");
    };
    // Rights rows for Odalar go only to the three non-group users ALI, PATRON and VELI, hence 3
    // EKLE rows.
    const RightsRowsResult users = AddMissingRightsRows("Odalar", false);
    ASSERT_TRUE(users.ok) << users.error.toStdString();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM LOG WHERE ISLEM='EKLE' AND [TABLE]='USERD'"), 3);
    for (const char *code : {"ALI", "PATRON", "VELI"})
        EXPECT_TRUE(rowsOf("EKLE", "USERD").contains(QString("KODU        : ") + code)) << code;

    const qint64 id = home.scalar("SELECT USERDID FROM USERD WHERE KODU='ALI'").toLongLong();
    // Clearing SIL on ALI's row means the test expects SIL as the one column that changes, so the
    // diff reads only SIL:False->True.
    home.exec("UPDATE USERD SET SIL=0 WHERE KODU='ALI'");
    QString error;
    ASSERT_TRUE(SetAllRights(id, true, &error)) << error.toStdString();
    EXPECT_EQ(home.log("ISLEM='YENILE' AND [TABLE]='USERD'"),
              "YENILE:USERD:" + QString::number(id) + ":BP : SIL:False->True / ");

    QFile cfg(home.file("Users.Cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("Odalar\nKasa\n");
    cfg.close();
    // For G1 and the two forms in Users.Cfg, 4 rows are added, a "Kasa Menu" row among them,
    // bringing the EKLE count to 7.
    ASSERT_TRUE(AddAllModules("G1", 1).ok);
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM LOG WHERE ISLEM='EKLE' AND [TABLE]='USERD'"), 3 + 4);
    EXPECT_TRUE(rowsOf("EKLE", "USERD").contains(QString::fromUtf8("FORM        : Kasa Menu")));

    TDDSet veli(home.dm()->DB);
    veli.eTableName = "USER";
    veli.eFilter = "KODU='VELI'";
    ASSERT_TRUE(veli.Open());
    // Confirmed; VELI's single rights row and the user row each leave one SIL audit row.
    home.dialogs().queueAnswer(true);
    ASSERT_TRUE(DeleteUserWithRights(veli, &error)) << error.toStdString();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM LOG WHERE ISLEM='SIL' AND [TABLE]='USERD'"), 1);
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM LOG WHERE ISLEM='SIL' AND [TABLE]='USER'"), 1);
}
