#pragma once
#include "listexport.h"

#include <QString>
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
};

// Sets up and opens "ds" for the table's list with the extra filter ANDed; false with the reason.
bool OpenStandardList(const QString &table, const QString &extraFilter, TDDSet &ds, StandardList *list, QString *error);
