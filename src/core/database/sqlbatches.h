#pragma once
#include <QStringList>
#include <QVector>

// The batches of an SQL script file: each line beginning with "GO" closes one; lines after the last
// "GO" are dropped. "lineOfGo" receives the 1-based line number of each closing "GO".
QStringList SplitScriptBatches(const QStringList &lines, QVector<int> *lineOfGo = nullptr);
