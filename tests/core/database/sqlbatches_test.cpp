/*
 * Checks that GO lines split script lines into batches joined by CR LF, and that the 1-based line
 * of each GO is reported.
 */
#include "testhome.h"

#include "core/database/sqlbatches.h"

TEST(SqlBatches, EachGoClosesABatch)
{
    const QStringList lines = {"CREATE TABLE A (X INT);",   "GO",   "INSERT INTO A VALUES (1);",
                               "INSERT INTO A VALUES (2);", "GO 5", "INSERT INTO A VALUES (3);"};
    QVector<int> goLines;
    const QStringList batches = SplitScriptBatches(lines, &goLines);
    // The line after the last GO forms no batch of its own.
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches.at(1), "INSERT INTO A VALUES (1);\r\nINSERT INTO A VALUES (2);");
    EXPECT_EQ(goLines, QVector<int>({2, 5}));
}
