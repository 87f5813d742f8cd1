/*
 * Turns parsed clipboard lines into new records of a dataset inside one transaction, and gives the
 * two checks a paste needs first. PasteLines builds a map from cell position to field, using
 * either the header line or the shown fields. It then appends and posts one record per non-blank
 * line. On any failure it cancels the pending record, rolls back a transaction it began itself and
 * re-reads the dataset through ReopenDataSet. PasteRefusal and PasteTransferCode give the rights
 * message and the configured code that the caller checks before pasting.
 */
#include "core/stdforms/listpaste.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/dataset/tddset.h"
#include "core/dataset/tfield.h"
#include "core/services/translate.h"

namespace {

// Caps both the header positions read and the cells taken from each line; cells past the 50th are
// dropped without notice.
constexpr int maxCells = 50;

// String and WideString are the only types whose Size is checked against a cell's length before
// writing.
bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::WideString;
}

// A line with no cells at all also counts as blank, so it adds no record.
bool blankLine(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.isEmpty())
            return false;
    return true;
}

}   // namespace

PasteResult PasteLines(TDDSet &dataSet, const QVector<QStringList> &lines, bool headers, const QStringList &shownFields,
                       const QStringList &shownCaptions)
{
    PasteResult result;
    // Every failure reports added as 0, since the undo removes whatever was posted; line numbers
    // are 1-based, so index 2 is reported as "3. satır".
    const auto fail = [&result](int line, const QString &text) {
        result.ok = false;
        result.added = 0;
        result.error = QStringLiteral("%1. satır: %2").arg(line).arg(text);
        return result;
    };
    // Position → field name (empty: the cell is not taken).
    QStringList fields;
    int first = 0;
    // With headers but no lines, the result is ok with nothing added and no transaction begun.
    if (headers) {
        if (lines.isEmpty())
            return result;
        for (const QString &name : lines.at(0).mid(0, maxCells)) {
            const QString n = name.trimmed();
            // An empty header keeps its position with an empty field, so the cells under it are
            // skipped while later columns keep their places.
            if (n.isEmpty()) {
                fields << QString();
                continue;
            }
            QString field;
            // A dataset field name wins over a caption; a caption found at index 2 of
            // shownCaptions maps to shownFields[2].
            if (dataSet.FindField(n))
                field = dataSet.FindField(n)->FieldName;
            else if (const int i = shownCaptions.indexOf(n); i >= 0 && i < shownFields.size())
                field = shownFields.at(i);
            if (field.isEmpty())
                return fail(1, QStringLiteral("%1 adlı bir alan yok").arg(n));
            fields << field;
        }
        first = 1;
    } else {
        fields = shownFields.mid(0, maxCells);
    }

    TKorvaneDB *db = dataSet.Connection();
    // When the caller already holds a transaction, the paste joins it and neither commits nor
    // rolls back; undo then only cancels and re-reads.
    const bool ownTransaction = db && !db->InTransaction();
    if (ownTransaction && !db->BeginTrans())
        return fail(first + 1, QStringLiteral("işlem başlatılamadı"));
    const auto undo = [&] {
        dataSet.Cancel();
        if (ownTransaction)
            db->RollbackTrans();
        ReopenDataSet(dataSet);
    };
    for (int l = first; l < lines.size(); ++l) {
        const QStringList &cells = lines.at(l);
        if (blankLine(cells))
            continue;
        if (!dataSet.Append()) {
            undo();
            return fail(l + 1, QStringLiteral("kayıt eklenemiyor"));
        }
        // Cells beyond the mapped positions are dropped; a short line leaves the remaining fields
        // as Append left them.
        const int n = qMin(qMin(cells.size(), fields.size()), maxCells);
        for (int p = 0; p < n; ++p) {
            if (fields.at(p).isEmpty())
                continue;
            const TField *f = dataSet.FindField(fields.at(p));
            const QString &cell = cells.at(p);
            // A text of 12 characters for a field of Size 10 is refused here with the field's
            // limit, before SetValue is tried.
            if (f && isText(f->DataType) && f->Size > 0 && cell.size() > f->Size) {
                // Said before the undo: reading the list again makes its fields anew.
                const QString why =
                    QStringLiteral("%1 alanına en çok %2 karakter sığar").arg(f->FieldName).arg(f->Size);
                undo();
                return fail(l + 1, why);
            }
            // An empty cell is written as a null value, not as an empty string.
            if (!dataSet.SetValue(fields.at(p), cell.isEmpty() ? QVariant() : QVariant(cell))) {
                undo();
                return fail(l + 1, QStringLiteral("%1 alanına \"%2\" yazılamıyor").arg(fields.at(p), cell));
            }
        }
        if (!dataSet.Post()) {
            // Read before undo, because re-opening the dataset can replace its last error.
            const QString why = dataSet.LastError();
            undo();
            return fail(l + 1, why.isEmpty() ? QStringLiteral("kayıt kaydedilemedi") : why);
        }
        ++result.added;
    }
    // A failed commit reports the line count as the failing line and says how many records were
    // lost.
    if (ownTransaction && !db->CommitTrans()) {
        const int added = result.added;
        undo();
        return fail(lines.size(), QStringLiteral("%1 kayıt kaydedilemedi").arg(added));
    }
    return result;
}

QString PasteRefusal(bool canAdd, bool canEdit)
{
    return canAdd && canEdit ? QString() : Translate(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
}

QString PasteTransferCode()
{
    return ReadParam(QStringLiteral("Sistem"), QStringLiteral("Excelden Bilgi Aktarma Şifresi"), QStringLiteral("123"));
}
