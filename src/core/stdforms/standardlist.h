#pragma once
#include "core/stdforms/listexport.h"
#include "core/security/userforms.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TDDSet;

// A table's list as its standard form shows it, without a screen (kartbasctl's export): the form's
// list dataset (a designed list of the station's forms, else the form-list row naming the table, else
// the table itself), with the columns shown in the order shown (the form's column layout file when
// it has one) and their captions.
struct StandardList {
    QString formName;
    QString caption;   // the form's caption, its rights identifier
    QVector<DataSetExportSource::Column> columns;
    bool listedByForm = false;   // a designed list, a form-list row or a station form lists the table
    QString filter;   // the form's own conditions
    QVector<DesignedListColumn> designed;
    bool withModuleColumns = false;
};

// Sets up "ds" for the table's list and fills the form's name, caption and conditions; runs no
// statement over the table itself, so that rights can be checked first.
bool PrepareStandardList(const QString &table, TDDSet &ds, StandardList *list);
// Opens the prepared list with the extra filter ANDed and fills the columns shown; false with the reason.
bool OpenPreparedList(const QString &extraFilter, TDDSet &ds, StandardList *list, QString *error);
// Both steps at once.
bool OpenStandardList(const QString &table, const QString &extraFilter, TDDSet &ds, StandardList *list, QString *error);

// The captions of the station's own forms that list a table or view (their rights rows' key).
QStringList StationFormsListing(const QString &table);
// Tables holding the station's own secrets, rights and logs: listed outside their forms only after the
// system password.
bool IsStationSecretTable(const QString &table);
