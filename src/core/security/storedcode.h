#pragma once
#include <QString>
#include <QStringList>

// Stored scripts, designs and menu commands (FORMLAR.FSCRIPT and SCRIPTEVENTS, FORMDETAY rows,
// TDMENU.KOMUT) run at every station with the database's rights, so whoever changes them must be
// trusted with the database: every path that stores them asks for the system password and, while
// the rights system is on, a rights level of 6 or more, and leaves an audit row in LOG.

// The rights level below which nobody changes stored code while the rights system is on.
constexpr int StoredCodeLevel = 6;

// Whether a change of these columns of a table touches stored code (FORMDETAY: any change).
bool TouchesStoredCode(const QString &table, const QStringList &columns);

// Asks for the system password (after the level check); false, after the refusal is shown, when the
// change must not be made.
bool MayChangeStoredCode();

// The audit row of a change of stored code made by a statement (a dataset's change writes its own).
void AuditStoredCodeChange(const QString &table, const QString &recordKey, const QString &operation,
                           const QString &change);
