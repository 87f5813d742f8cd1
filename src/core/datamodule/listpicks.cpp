/*
 * Lets the user pick codes from a check list. PickBranches builds a query of "code name" rows from
 * SUBELER, limited to the user's own branches when the user has a branch list. PickFromList runs a
 * query through the current routine datasets, shows the rows with the codes already in the list
 * ticked, and returns the ticked codes as a comma-bracketed list.
 */
#include "core/datamodule/listpicks.h"
#include "core/datamodule/dialectliterals.h"
#include "core/datamodule/routinedatasets.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlexecution.h"
#include "core/database/sqldialect.h"
#include "core/database/sqlliterals.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"

#include <QStringList>
#include <QVector>

QString PickBranches(const QString &currentList)
{
    const SqlDialect &d = currentDialect();
    const QString item = d.concat({QStringLiteral("SUBEKODU"), QStringLiteral("' '"), QStringLiteral("SUBEADI")});
    QString sql;
    const QString own = User().branchList;
    if (!own.isEmpty()) {
        // CHARINDEX looks for ",CODE," inside the user's branch list, so ",MRK," found in
        // ",MRK,ANT," keeps that branch.
        sql = QStringLiteral("SELECT ") + item + QStringLiteral(" FROM SUBELER WHERE CHARINDEX(")
            + d.concat({SqlQuote(QStringLiteral(",")), QStringLiteral("SUBEKODU"), SqlQuote(QStringLiteral(","))})
            + QLatin1Char(',') + SqlQuote(own) + QStringLiteral(")>0");
    } else {
        sql = QStringLiteral("SELECT ") + item + QStringLiteral(" FROM SUBELER ");
    }
    return PickFromList(sql, currentList);
}

QString PickFromList(const QString &sql, const QString &currentList)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    // With no routine datasets, or when the dialog is cancelled below, the current list comes back
    // unchanged.
    if (!main)
        return currentList;
    ExecSql(sql);
    QStringList items;
    QStringList codes;
    QVector<bool> checked;
    TDDSet &q = *main->q;
    if (q.Active()) {
        for (q.First(); !q.Eof(); q.Next()) {
            const QString text = q.Value(0).toString();
            const int blank = text.indexOf(QLatin1Char(' '));
            // The code is the text up to the first blank; a row with no blank is all code.
            const QString code = blank < 0 ? text : text.left(blank);
            items << text;
            codes << code;
            // A row starts ticked when the current list contains ",code,".
            checked << currentList.contains(QLatin1Char(',') + code + QLatin1Char(','));
        }
    }
    q.Close();
    if (!Dialogs().pickFromCheckList(Translate(QStringLiteral("Liste")),
                                     Translate(QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız...")), items,
                                     checked))
        return currentList;
    QString result;
    for (int i = 0; i < codes.size(); ++i)
        if (checked.at(i))
            result += QLatin1Char(',') + codes.at(i);
    // Ticking MRK and ANT gives ",MRK,ANT,". Ticking nothing gives an empty string rather than a
    // lone comma.
    if (!result.isEmpty())
        result += QLatin1Char(',');
    return result;
}
