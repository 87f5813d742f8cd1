#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TDDSet;

// The data side of the user and group forms: their lists as designed, the lookup lists of a user
// row, the store list limited by the user's branches and the branch pick.

// A designed list: the form, its list dataset and the columns its grid shows with their captions.
struct DesignedListColumn {
    QString field;
    QString caption;   // empty: the field's name
};
struct DesignedList {
    QString formName, caption, table, filter, order;
    QVector<DesignedListColumn> columns;   // in the order shown; the module columns follow them
    bool withModuleColumns = false;   // the table's module permission columns are shown too
};
DesignedList UserListDesign();   // "Kullanıcı Tanımları"
DesignedList GroupListDesign();   // "Grup Tanımları"
// The designed lists of the station's class forms over a table (user list first for USER).
QVector<DesignedList> DesignedListsOfTable(const QString &table);

// The module permission columns of USER: the columns the rights model does not define, as the
// table has them, in its order.
QStringList ModulePermissionColumns(const QStringList &tableColumns);

// One choice of a lookup box: the stored key and the text shown.
struct LookupChoice {
    QVariant key;
    QString text;
};

// The lookups of the user form over datasets of their own (main connection), and the central data
// module's branch and language datasets.
class UserLookups
{
public:
    UserLookups();
    ~UserLookups();

    // The group list "SELECT  * FROM [USER] WHERE ( (YGRUBU<>0) ) ORDER BY KODU ".
    TDDSet &groups() { return *m_groups; }
    // The store list over DEPO (DEPOID, DEPOADI, SUBEID); a table that names its stores ADI is read
    // with ADI as DEPOADI.
    TDDSet &stores() { return *m_stores; }

    // Opens the group list and the store list (all stores); false when the group list does not open.
    bool open(QString *error = nullptr);
    // "Çalışabildiği Şubeler" changed: the store list limited to the branches of the comma-framed list
    // (all stores for an empty one), reopened.
    bool filterStores(const QString &branchList, QString *error = nullptr);

    QVector<LookupChoice> groupChoices();   // KODU → KODU
    QString groupName(const QString &groupCode);   // GRUPADI
    QVector<LookupChoice> storeChoices();   // DEPOID → DEPOADI
    static QVector<LookupChoice> branchChoices();   // SUBEID → "SUBEKODU SUBEADI"
    static QString branchCode(const QVariant &subeId);   // SUBEKODUL
    static QVector<LookupChoice> languageChoices();   // LANGCODE → LANGNAME

private:
    std::unique_ptr<TDDSet> m_groups;
    std::unique_ptr<TDDSet> m_stores;
};

// On showing the user form: the central data module's branch dataset is opened; when that fails its
// missing columns are added to SUBELER. True when it is open afterwards.
bool OpenBranchDataSet(QString *error = nullptr);

// The statement of the branch pick of "Çalışabildiği Şubeler": code and name of every branch
// ("SUBEKODU+' '+SUBEADI" in the dialect of the main connection).
QString UserBranchPickStatement();

// The values of a new user row (YGRUBU false, the new-user rights level) and of a new group row
// (YGRUBU true).
void SetNewUserValues(TDDSet &users);
void SetNewGroupValues(TDDSet &groups);

// The group code a pick from the group list gave (its first field): the code itself, or the code
// of the group row numbered so; empty when it names no group.
QString PickedGroupCode(const QString &selectedKey);
