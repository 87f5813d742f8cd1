#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class TDDSet;

// What a paste did: the records added, or why none were.
struct PasteResult {
    bool ok = true;
    int added = 0;
    QString error;   // names the line that failed
};

// Appends lines of cells (the clipboard's tab-separated text, read with ParseTabSeparated) as new
// records of the dataset, all in one transaction: on any error nothing stays and the dataset is read
// again. With headers the first line names each position's field (a field name, or the caption of a
// shown column); without, the shown columns take the cells in their order. At most 50 cells of a line
// are taken; an empty header or an empty line is skipped; cells are kept whole.
PasteResult PasteLines(TDDSet &dataSet, const QVector<QStringList> &lines, bool headers, const QStringList &shownFields,
                       const QStringList &shownCaptions);

// A paste adds records as "Ekle" does: it needs the form's add and edit rights. Empty when they are
// granted; otherwise the refusal to show (before the transfer code is asked).
QString PasteRefusal(bool canAdd, bool canEdit);

// The transfer code that guards pasting: the setting, "123" unless the hotel changed it.
QString PasteTransferCode();
