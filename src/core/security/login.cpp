/*
 * Signs a user in against the USER table and keeps the session's values in User() and the data
 * module in step. prepare brings the user table up to date once, records an access with status "P"
 * for the outgoing user, clears the user values and returns that user's code. signIn checks the
 * code, seeds a first group and user on an empty table, honours the throttle, compares the
 * password, then sets the language, report folders, log name, group and rights before recording
 * status "A". TrackAccess keeps one ERISIM row per user id, and SessionStatusText builds the
 * status-bar line from User() and the connection. Most entry points return early when
 * TFSDM::instance() is null.
 */
#include "core/security/login.h"

#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/security/signinthrottle.h"
#include "core/services/translate.h"
#include "core/util/clock.h"
#include "core/util/programfolder.h"
#include "core/util/systemnames.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

static bool yes(const QString &v)
{
    // Only the exact text "1" counts as on; "true" or " 1" count as off.
    return v == QLatin1String("1");
}

// The fields of the user dataset: the users' and groups' columns, then the entry switches of the
// framework's programs.
static void declareUserFields(TDDSet &users)
{
    // USERID comes first as an auto-increment key; the rows below give name, type and size, with
    // size 0 for the non-text types.
    users.AddField(QStringLiteral("USERID"), FieldType::AutoInc);
    const struct {
        const char *name;
        FieldType type;
        int size;
    } fields[] = {{"KODU", FieldType::WideString, 15},    {"ADI", FieldType::WideString, 50},
                  {"GOREVI", FieldType::WideString, 30},  {"DEPT", FieldType::WideString, 30},
                  {"SIFRESI", FieldType::WideString, 15}, {"YETKISI", FieldType::SmallInt, 0},
                  {"DIL", FieldType::WideString, 3},      {"GRUBU", FieldType::WideString, 15},
                  {"SKODU", FieldType::WideString, 100},  {"SUBEID", FieldType::Integer, 0},
                  {"YGRUBU", FieldType::Boolean, 0},      {"DEPOID", FieldType::Integer, 0},
                  {"ONBURO", FieldType::SmallInt, 0},     {"STOK", FieldType::SmallInt, 0},
                  {"SANTRAL", FieldType::SmallInt, 0},    {"POS", FieldType::SmallInt, 0},
                  {"MUHASEBE", FieldType::SmallInt, 0},   {"PERSONEL", FieldType::SmallInt, 0},
                  {"RAPORLAR", FieldType::SmallInt, 0},   {"SATINALMA", FieldType::SmallInt, 0}};
    for (const auto &f : fields)
        users.AddField(QLatin1String(f.name), f.type, f.size);
}

static void upgradeUserTable(TFSDM *dm)
{
    // Runs once: the parameter becomes "1" at the end, so later calls return here at once.
    if (ReadParam(QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"), QStringLiteral("0"))
        != QLatin1String("0"))
        return;
    // Where a table that exists cannot be given a generated column (SQLite), the user dataset's own
    // USERID below is added as a plain column.
    const QString identity = dm->DB->dialect().addIdentityColumn(QStringLiteral("USER"), QStringLiteral("USERID"));
    // An empty statement from the dialect means there is nothing to add.
    if (!identity.isEmpty())
        ExecSqlQuiet(identity);
    // The user table made sure of, with every column of the user dataset an older table lacks.
    TDDSet users(dm->DB, QStringLiteral("tUser"));
    users.eTableName = QStringLiteral("USER");
    declareUserFields(users);
    QString error;
    // The error is shown only when CreateMissingTable returns false with a message; a false
    // without one is passed over.
    if (!CreateMissingTable(users, &error) && !error.isEmpty())
        ShowStatus(error, 0);
    users.Close();
    for (const char *column : {"ONBURO", "PERSONEL", "MUHASEBE"})
        ExecSqlQuiet(QStringLiteral("UPDATE [USER] SET %1=1 WHERE %1 IS NULL ").arg(QLatin1String(column)));
    WriteParam(QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"), QStringLiteral("1"));
}

QString LoginService::prepare()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return QString();
    upgradeUserTable(dm);
    ShowSessionStatus();
    // Read before TrackAccess, which looks up User().userCode, so the "P" row is written for the
    // outgoing user, and before the values are cleared.
    const QString previous = User().userCode;
    TrackAccess(QStringLiteral("P"));
    // A rights level of 0 and empty codes stand for no signed-in user until signIn succeeds.
    User().rightsLevel = 0;
    User().userCode.clear();
    User().groupCode.clear();
    User().userName.clear();
    return previous;
}

QVector<QPair<QString, QString>> LoginService::languages() const
{
    QVector<QPair<QString, QString>> out;
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DBSetup)
        return out;
    // The lambda appends to out; when the first read fails, the setup database is made sure of and
    // read once more, and a second failure returns an empty list.
    const auto read = [&]() {
        QString error;
        QSqlDatabase db = dm->DBSetup->database(&error);
        if (!db.isOpen())
            return false;
        QSqlQuery q(db);
        if (!dm->DBSetup->RunQuery(q, QStringLiteral("SELECT LANGCODE,LANGNAME FROM LANGCODE"), &error))
            return false;
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString()});
        return true;
    };
    if (!read()) {
        EnsureSetupDatabase();
        read();
    }
    return out;
}

QString LoginService::userLanguage(const QString &userCode) const
{
    return SqlLookup(QStringLiteral("SELECT DIL FROM [USER] WHERE KODU=") + SqlQuote(userCode));
}

void LoginService::applyLanguage(const QString &code)
{
    Translation::setCurrentLanguage(code);
    if (TFSDM *dm = TFSDM::instance())
        dm->DB->eUserLang = Translation::currentLanguage();
}

static bool setupHasTranslations(TFSDM *dm)
{
    // True only when the setup database opens, the query runs and at least one row comes back.
    QString error;
    QSqlDatabase db = dm->DBSetup->database(&error);
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return dm->DBSetup->RunQuery(q, QStringLiteral("SELECT * FROM LANGSENTD"), &error) && q.next();
}

static void addFirstUser(TFSDM *dm, const QString &language)
{
    // Every module switch column the table has is set for the group.
    QStringList switches;
    QSqlQuery probe(dm->DB->database());
    // The select goes through the dialect's limit with 0, so only the record's column names are
    // used to learn which switches exist.
    if (dm->DB->RunQuery(probe,
                         dm->DB->dialect().limitSelect(QStringLiteral("SELECT "), QStringLiteral("0"),
                                                       QStringLiteral("* FROM [USER]")))) {
        const QSqlRecord r = probe.record();
        for (const char *c : {"ONBURO", "STOK", "SANTRAL", "POS", "MUHASEBE", "PERSONEL", "RAPORLAR", "SATINALMA"})
            if (r.indexOf(QLatin1String(c)) >= 0)
                switches << QLatin1String(c);
    }
    // The probe's result is released before the INSERTs run.
    probe.finish();
    QString columns = QStringLiteral("KODU,ADI,YETKISI,YGRUBU,SUBEID");
    // The group row: GENEL with level 7 and YGRUBU 1, which signIn's lookup skips, so no one can
    // sign in as GENEL.
    QString values = QStringLiteral("'GENEL','GENEL',7,1,1");
    for (const QString &s : switches) {
        columns += QLatin1Char(',') + s;
        values += QStringLiteral(",1");
    }
    ExecSql(QStringLiteral("INSERT INTO [USER] (") + columns + QStringLiteral(") VALUES (") + values
            + QLatin1Char(')'));
    QString userColumns = QStringLiteral("KODU,ADI,DIL,GRUBU,YETKISI,SUBEID");
    // User S joins group GENEL; since signIn reads the rights level from the group's row, S gets
    // level 7. Only ONBURO and PERSONEL are switched on for it, where they exist.
    QString userValues = QStringLiteral("'S','Supervisor',") + SqlQuote(language) + QStringLiteral(",'GENEL',7,1");
    for (const char *c : {"ONBURO", "PERSONEL"}) {
        if (switches.contains(QLatin1String(c))) {
            userColumns += QLatin1Char(',') + QLatin1String(c);
            userValues += QStringLiteral(",1");
        }
    }
    ExecSql(QStringLiteral("INSERT INTO [USER] (") + userColumns + QStringLiteral(") VALUES (") + userValues
            + QLatin1Char(')'));
}

LoginService::Result LoginService::signIn(const QString &userCode, const QString &password, const QString &languageCode)
{
    Result r;
    TFSDM *dm = TFSDM::instance();
    // Cleared first, so every failed return leaves the level at 0.
    User().rightsLevel = 0;
    if (!dm)
        return r;
    if (userCode.trimmed().isEmpty()) {
        r.error = Translate(QStringLiteral("Kullanıcı Kodunu Giriniz"));
        r.focus = Result::Focus::User;
        return r;
    }
    // The first group and user on an empty table, and only on a table that was read: a table that
    // cannot be read (a full disk, a damaged file) stops the sign-in with the reason.
    {
        // The dataset lives only in this block, so it is gone before the first-user inserts.
        TDDSet users(dm->DB);
        users.CommandText = QStringLiteral("SELECT * FROM [USER] ");
        QString readError;
        if (!users.Open(&readError)) {
            WriteErrorLog(readError);
            r.error = Translate(QStringLiteral("Kullanıcı Tablosu Okunamadı : ")) + readError;
            r.focus = Result::Focus::User;
            return r;
        }
        r.firstUserAdded = users.IsEmpty();
    }
    if (r.firstUserAdded) {
        dm->qRapor->Close();
        // "EN" when the setup holds translations, otherwise an empty language, which is then also
        // made current.
        const QString language = setupHasTranslations(dm) ? QStringLiteral("EN") : QString();
        addFirstUser(dm, language);
        ShowInfo(QStringLiteral("As the first User Code \"S\" Added!"));
        Translation::setCurrentLanguage(language);
    }
    dm->qRapor->Close();
    // Guessing is slowed down per user code, known or not: nothing is checked before the wait is over.
    r.waitSeconds = SignInThrottle::claimAttempt(userCode);
    // A positive wait ends the attempt before any lookup, with the seconds shown and focus on the
    // password.
    if (r.waitSeconds > 0) {
        r.error = Translate(QStringLiteral("Hatalı Girişlerden Sonra Beklemeniz Gereken Süre (sn) :"))
            + QLatin1Char(' ') + QString::number(r.waitSeconds);
        r.focus = Result::Focus::Password;
        return r;
    }
    std::unique_ptr<TDDSet> user;
    // Only rows with YGRUBU 0 or NULL are users; a false from OpenNewQuery counts as a wrong code
    // and is recorded as a failure.
    if (!OpenNewQuery(user,
                      QStringLiteral("SELECT * FROM [USER] WHERE (YGRUBU=0 OR YGRUBU IS NULL) AND KODU=")
                          + SqlQuote(userCode))) {
        SignInThrottle::recordFailure(userCode);
        r.error = Translate(QStringLiteral("Wrong User Code !"));
        r.focus = Result::Focus::User;
        return r;
    }
    // The stored password must equal the typed one exactly, case included.
    if (user->FieldByName(QStringLiteral("SIFRESI")).toString() != password) {
        user.reset();
        SignInThrottle::recordFailure(userCode);
        r.error = Translate(QStringLiteral("Wrong User Password !"));
        r.focus = Result::Focus::Password;
        return r;
    }
    // The throttle is reset for the code only after the password matched.
    SignInThrottle::reset(userCode);
    // 7. Language.
    applyLanguage(languageCode.isEmpty() ? Translation::currentLanguage() : languageCode);
    // 8. Report folders per language.
    if (Translation::active()) {
        // For the language "TR" the folders RPR_tr, FR3_tr and FRF_tr are made sure of, and that
        // list replaces reportFileKinds.
        const QString suffix = QLatin1Char('_') + Translation::currentLanguage().toLower();
        QStringList kinds;
        for (const QString &k : {QStringLiteral("RPR"), QStringLiteral("FR3"), QStringLiteral("FRF")}) {
            kinds << k + suffix;
            ProgramFolder::ensureFolder(k + suffix);
        }
        dm->reportFileKinds = kinds;
    }
    // 9.–14. The user's values: code, folder, log name, group, password, rights level, branches, name.
    UserValues &u = User();
    // The code is taken from the row, so the stored spelling is used for the folder and later
    // lookups.
    u.userCode = user->FieldByName(QStringLiteral("KODU")).toString();
    dm->userFolder = ProgramFolder::ensureFolder(QStringLiteral("Users/") + u.userCode);
    // With logging on (the default "1") the log name is the code with the host, such as "S
    // (host)"; off, it is empty.
    dm->DB->eUserCode =
        yes(ReadParam(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), QStringLiteral("1")))
        ? u.userCode + QStringLiteral(" (") + dm->hostName + QLatin1Char(')')
        : QString();
    u.groupCode = user->FieldByName(QStringLiteral("GRUBU")).toString();
    // A user without a group is its own group.
    if (u.groupCode.isEmpty())
        u.groupCode = u.userCode;
    u.password = user->FieldByName(QStringLiteral("SIFRESI")).toString();
    // The level comes from the group's row: S in GENEL gets 7, a user without a group reads its
    // own YETKISI, and a lookup that finds nothing gives 0 through toInt.
    const QString level = SqlLookup(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU=") + SqlQuote(u.groupCode));
    u.rightsLevel = level.toInt();
    u.branchList = user->FieldByName(QStringLiteral("SKODU")).toString();
    dm->DB->eSUBEID.clear();
    u.userName = user->FieldByName(QStringLiteral("ADI")).toString();
    // 15. Unread messages are counted; the form offers them.
    if (yes(ReadParam(QStringLiteral("Mesaj"), QStringLiteral("Login Yaptığında Mesajları Kontrol Et"),
                      QStringLiteral("0")))) {
        // Counted only when the parameter is on (default "0"); an empty lookup gives 0.
        r.unreadMessages = SqlLookup(QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN=") + SqlQuote(u.userCode)
                                     + QStringLiteral(" AND OKUNDU = 0 "))
                               .toInt();
    }
    // 16. The login is logged as an access and shown in the status bar.
    TrackAccess(QStringLiteral("A"));
    // Shown after the user values are set, so the bar names the new user.
    ShowSessionStatus();
    r.ok = true;
    return r;
}

void LoginService::TrackAccess(const QString &status)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    // Tracking is on unless the parameter is set to anything but "1".
    if (!yes(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Erisimleri izle"), QStringLiteral("1"))))
        return;
    QString id =
        SqlLookup(QStringLiteral("SELECT USERID FROM [USER] WHERE KODU=") + SqlQuote(User().userCode)).trimmed();
    // A number read from the table; anything else counts as no user.
    bool numeric = false;
    // The looked-up USERID must parse as an integer; anything else, an empty lookup included,
    // clears it.
    id.toLongLong(&numeric);
    if (!numeric)
        id.clear();
    // The "0" prefix keeps a number in both cases: id 12 gives "012", no user gives "0", so every
    // access without a user shares the row of USERID 0.
    const QString user = QStringLiteral("0") + id;
    const QDateTime now = Clock::now();
    const QString time = SqlTime(QStringLiteral("HH:MM:SS"), now);
    // One row per user: updated when it exists, inserted otherwise; qRapor is closed before
    // writing in both branches.
    if (OpenCheck(QStringLiteral("SELECT * FROM ERISIM WHERE USERID=") + user)) {
        dm->qRapor->Close();
        ExecSql(QStringLiteral("UPDATE ERISIM SET TARIH=") + SqlDate(now.date()) + QStringLiteral(",SAAT=") + time
                + QStringLiteral(",SUBEID=0,STATU=") + SqlQuote(status) + QStringLiteral(" WHERE USERID=") + user);
    } else {
        dm->qRapor->Close();
        ExecSql(QStringLiteral("INSERT INTO ERISIM (USERID,TARIH,SAAT,SUBEID,STATU) VALUES (") + user + QLatin1Char(',')
                + SqlDate(now.date()) + QLatin1Char(',') + time + QStringLiteral(",0,") + SqlQuote(status)
                + QStringLiteral(") "));
    }
}

QString LoginService::SessionStatusText()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return QString();
    // A server kind names its server, the connection's process and the database; the file kind its file.
    QString server, database;
    // Only these two kinds fill the texts; any other kind leaves server and database empty.
    switch (dm->DB->kind()) {
    case DatabaseKind::SqlServer:
        // For example " <SQL srv:name pid:123>", with the process id read from the server.
        server = QStringLiteral(" <SQL srv:") + CurrentConnectionSettings().server + QStringLiteral(" pid:")
            + SqlLookup(QStringLiteral("SELECT HOST_ID()")).trimmed() + QLatin1Char('>');
        database = CurrentConnectionSettings().database;
        break;
    case DatabaseKind::SQLite:
        database = CurrentServerText();
        break;
    }
    QString branch = QStringLiteral(" All Branches ");
    if (!User().branchList.isEmpty())
        branch += QStringLiteral(" Branches : ") + User().branchList;
    // The pieces run: program date, code, rights level, database, branches, currency, language,
    // and the server part last.
    return ShortDateText(ProgramDate()) + QStringLiteral(" : ") + User().userCode + QStringLiteral(" (")
        + QString::number(User().rightsLevel) + QStringLiteral(") Logged In ") + database + branch + QLatin1Char(' ')
        + dm->settings.mainCurrency + QLatin1Char(' ') + Translation::currentLanguage() + server;
}

void LoginService::ShowSessionStatus()
{
    ShowStatus(SessionStatusText(), 1);
}
