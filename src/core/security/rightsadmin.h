#pragma once
#include "core/dataset/datasetwriteguard.h"

#include <QString>
#include <QVariant>

// Changing users, groups and rights rows (USER, USERD) is rights administration: it needs rights
// level 5 or more whichever way it is reached (a form, a paste, the rights commands, a script), and
// nobody stores, changes or removes a user or group whose level is above their own. Every writer
// asks these functions; the data module also installs the guard below on its connections, so a
// dataset write to those tables is checked at the write itself.

// The rights level that rights administration needs (also the user form's opening level).
int RightsAdministrationLevel();

// Empty when the signed-in user may change users, groups and rights rows; otherwise the refusal to
// show (nobody signed in, or a level below RightsAdministrationLevel()).
QString RightsChangeRefusal();
// Empty when the signed-in user may store or remove a user or group row of that rights level;
// otherwise the refusal to show.
QString UserLevelRefusal(int level);
// The rights level a USER row gives: its own YETKISI, or its group's when that is higher (a user in
// a group signs in with the group's level).
int UserRowLevel(const QVariant &ownLevel, const QString &groupCode);

// The new-user default (7), but never above the level of the user who makes the row.
int DefaultNewUserLevel();

// The guard the data module installs on its connections: a dataset change of USER or USERD passes
// the rules above or is not written.
class RightsWriteGuard : public DataSetWriteGuard
{
public:
    bool allowChange(TDDSet &dataset, AuditKind kind, QString *why) override;
};
