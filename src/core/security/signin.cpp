#include "signin.h"
#include "datamodule/paramstore.h"
#include "datamodule/runvalues.h"
#include "datamodule/sqlroutines.h"
#include "datamodule/tfsdm.h"
#include "dataset/tddset.h"
#include "translation/translate.h"
#include "util/programfolder.h"

#include <QSqlRecord>
#include <memory>

namespace {
// The module switch columns of the user table that exist in this database.
QStringList moduleColumns(const QStringList &wanted)
{
    const QSqlRecord table = TFSDM::instance()->DB->database().record(QStringLiteral("USER"));
    QStringList present;
    for (const QString &c : wanted)
        if (table.indexOf(c) >= 0)
            present << c;
    return present;
}

QString insertRow(const QStringList &columns, const QStringList &values)
{
    return QStringLiteral("INSERT INTO [USER] (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
           + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The first group and user of a new database.
void addFirstUser()
{
    // The setup database's language tables come with translation; until then the first user has none.
    const QString language;
    const QStringList modules = moduleColumns({QStringLiteral("ONBURO"), QStringLiteral("STOK"),
                                                      QStringLiteral("SANTRAL"), QStringLiteral("POS"),
                                                      QStringLiteral("MUHASEBE"), QStringLiteral("PERSONEL"),
                                                      QStringLiteral("RAPORLAR"), QStringLiteral("SATINALMA")});
    QStringList columns = {QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("YETKISI"),
                           QStringLiteral("YGRUBU"), QStringLiteral("SUBEID")};
    QStringList values = {SqlQuote(QStringLiteral("GENEL")), SqlQuote(QStringLiteral("GENEL")), QStringLiteral("7"),
                          QStringLiteral("1"), QStringLiteral("1")};
    for (const QString &m : modules) {
        columns << m;
        values << QStringLiteral("1");
    }
    ExecSql(insertRow(columns, values));

    columns = QStringList{QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("DIL"), QStringLiteral("GRUBU"),
                          QStringLiteral("YETKISI"), QStringLiteral("SUBEID")};
    values = QStringList{SqlQuote(QStringLiteral("S")), SqlQuote(QStringLiteral("Supervisor")), SqlQuote(language),
                         SqlQuote(QStringLiteral("GENEL")), QStringLiteral("7"), QStringLiteral("1")};
    for (const QString &m : modules) {
        if (m == QLatin1String("ONBURO") || m == QLatin1String("PERSONEL")) {
            columns << m;
            values << QStringLiteral("1");
        }
    }
    ExecSql(insertRow(columns, values));
    ShowInfo(QStringLiteral("As the first User Code \"S\" Added!"));
    Translation::setCurrentLanguage(language);
}

bool fail(QString *error, const char *message)
{
    if (error)
        *error = Translate(QString::fromUtf8(message));
    return false;
}
} // namespace

bool SignIn(const QString &userCode, const QString &password, QString *error)
{
    TFSDM *dm = TFSDM::instance();
    User().rightsLevel = 0;
    if (userCode.isEmpty())
        return fail(error, "Kullanıcı Kodunu Giriniz");
    if (!dm)
        return fail(error, "Wrong User Code !");

    std::unique_ptr<TDDSet> users;
    if (!OpenNewQuery(users, QStringLiteral("SELECT * FROM [USER] ")) && users->Active())
        addFirstUser();
    users->Close();

    std::unique_ptr<TDDSet> row;
    if (!OpenNewQuery(row, QStringLiteral("SELECT * FROM [USER] WHERE (YGRUBU=0 OR YGRUBU IS NULL) AND KODU=")
                               + SqlQuote(userCode)))
        return fail(error, "Wrong User Code !");
    if (row->FieldByName(QStringLiteral("SIFRESI")).toString() != password)
        return fail(error, "Wrong User Password !");

    UserValues &u = User();
    u.userCode = row->FieldByName(QStringLiteral("KODU")).toString();
    if (ProgramFolder::isPlainFileName(u.userCode)) {
        ProgramFolder::ensureFolder(QStringLiteral("Users"));
        dm->userFolder = ProgramFolder::ensureFolder(QStringLiteral("Users/") + u.userCode);
    }
    dm->DB->eUserCode = ReadParam(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), QStringLiteral("1"))
                                == QLatin1String("1")
                            ? u.userCode + QStringLiteral(" (") + dm->hostName + QLatin1Char(')')
                            : QString();
    const QString group = row->FieldByName(QStringLiteral("GRUBU")).toString();
    u.groupCode = group.isEmpty() ? u.userCode : group;
    u.password = row->FieldByName(QStringLiteral("SIFRESI")).toString();
    u.rightsLevel = SqlLookup(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU=") + SqlQuote(u.groupCode)).toInt();
    u.branchList = row->FieldByName(QStringLiteral("SKODU")).toString();
    dm->DB->eSUBEID.clear();
    u.userName = row->FieldByName(QStringLiteral("ADI")).toString();
    return true;
}
