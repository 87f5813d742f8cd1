/*
 * Splits SQL script lines into batches joined with CRLF, closing one at each line that starts with
 * "GO" and recording where it closed.
 */
#include "core/database/sqlbatches.h"

QStringList SplitScriptBatches(const QStringList &lines, QVector<int> *lineOfGo)
{
    QStringList batches;
    QStringList current;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("GO"))) {
            batches << current.join(QStringLiteral("\r\n"));
            if (lineOfGo)
                lineOfGo->append(i + 1);
            current.clear();
        } else {
            current << lines.at(i);
        }
    }
    // Lines left in current after the last "GO" are not returned.
    return batches;
}
