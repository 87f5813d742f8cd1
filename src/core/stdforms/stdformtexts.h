#pragma once
#include "core/dataset/tddset.h"

#include <QString>

// Texts of the standard form that need no widget.

// Panel 0 of the status bar for a dataset state: "Aktif Değil", "" (browsing), "Düzelt", "Yeni Kayıt".
QString DataSetStateCaption(TDDSet::State state);

// The record counter "%s / %s": the current record's number and the record count; while a record is
// inserted both are the count plus one. "0/0" for a closed dataset.
QString RecordCounterText(bool active, int recNo, int recordCount, bool inserting);

// The detail title with every ":FIELD" token (up to the next blank) replaced by the current record's
// value of that field as text; a token naming no field of the dataset is removed.
QString ExpandDetailTitle(const QString &detailTitle, TDDSet &dataset);

// The log list's condition for one record's history. The audit rows keep 25 characters of the key
// and 15 of the table name, so the condition compares as much.
QString RecordHistoryFilter(const QString &recordKey, const QString &tableName);
// The log list's condition for the deleted records of a table (those that can be put back).
QString DeletedRowsFilter(const QString &tableName);

// The rights form's condition for a form and its menu.
QString RightsFormFilter(const QString &caption);

// The status text written while the rights are applied.
QString RightsStatusText(const QString &group, const QString &caption);

// The "show SQL" message. detail/record: whether the view has a dataset, whether it is open, and its
// command text.
struct ShowSqlPart {
    bool exists = false;
    bool open = false;
    QString commandText;
};
QString ShowSqlText(const QString &listCommand, const ShowSqlPart &detail, const ShowSqlPart &record,
                    const QString &databaseName);

// The detail dataset's command with the master parameter ":<masterKey>" replaced by the master row's
// value as a literal (numbers as they are, everything else quoted).
QString ResolveMasterParameter(const QString &sql, const QString &masterKey, const QVariant &value);

// The error a failed list open shows at show time (translated texts; the dataset's name last).
QString OpenRepairQuestion(const QString &message, const QString &dataSetName);
// A connection failure: the message holds "Bağlantı " or "Connection".
bool IsConnectionFailure(const QString &message);
