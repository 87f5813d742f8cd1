// Record editing rules without widgets: cloning, required fields, delete questions and errors.
#include "testhome.h"

#include "core/dataset/tddset.h"
#include "core/stdforms/recordediting.h"

// Per these cases, a data field with a value is copied at any position. NULL values, calculated
// and lookup fields, AutoInc fields, ID and XOTOIDY are skipped, and KISIIDNO is skipped at
// position 0 but copied at position 4.
TEST(RecordEditing, CloneSkipsKeysEmptyValuesAndFieldsThatAreNotData)
{
    TestHome home;
    TDDSet ds(home.dm()->DB);
    TField data(&ds, "AD", FieldType::WideString, 20, FieldKind::Data);
    TField calc(&ds, "TOPLAM", FieldType::Float, 0, FieldKind::Calculated);
    TField lookup(&ds, "ODATIPADI", FieldType::WideString, 20, FieldKind::Lookup);
    TField id(&ds, "ID", FieldType::Integer, 0, FieldKind::Data);
    TField otoid(&ds, "XOTOIDY", FieldType::Integer, 0, FieldKind::Data);
    TField autoinc(&ds, "SIRA", FieldType::AutoInc, 0, FieldKind::Data);
    TField firstId(&ds, "KISIIDNO", FieldType::WideString, 10, FieldKind::Data);
    const QVariant v("x");
    const struct {
        const TField *field;
        int position;
        QVariant value;
        bool skipped;
    } cases[] = {
        {&data, 1, v, false},    {&data, 1, QVariant(), true}, {&calc, 1, 5.0, true},  {&lookup, 1, v, true},
        {&id, 3, 7, true},       {&otoid, 2, 7, true},         {&autoinc, 2, 7, true}, {&firstId, 0, v, true},
        {&firstId, 4, v, false}, {&data, 0, v, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CloneSkipsField(*c.field, c.position, c.value), c.skipped)
            << c.field->FieldName.toStdString() << c.position;
}

// Of 300 columns, only the first CloneBufferSize values are buffered; that size is expected to be
// 256, so the last buffered value is C256's.
TEST(RecordEditing, CloneBufferHoldsAtMost256Values)
{
    TestHome home;
    QStringList columns, values;
    for (int i = 1; i <= 300; ++i) {
        columns << QString("C%1 INT").arg(i);
        values << QString::number(i);
    }
    home.exec("CREATE TABLE GENIS (" + columns.join(',') + ")");
    home.exec("INSERT INTO GENIS VALUES (" + values.join(',') + ")");
    TDDSet ds(home.dm()->DB);
    ds.eTableName = "GENIS";
    ASSERT_TRUE(ds.Open());
    const QVector<QVariant> buffer = CopyCloneBuffer(ds);
    ASSERT_EQ(buffer.size(), CloneBufferSize);
    EXPECT_EQ(buffer.last().toInt(), 256);
    // Insert moves the dataset to a new row for ApplyCloneBuffer, which returns how many fields it
    // filled.
    ASSERT_TRUE(ds.Insert());
    // The first field (C1, no ID in its name) and the next 255 are copied; the rest stay empty.
    EXPECT_EQ(ApplyCloneBuffer(ds, buffer), 256);
    EXPECT_EQ(ds.FieldByName("C1").toInt(), 1);
    EXPECT_EQ(ds.FieldByName("C256").toInt(), 256);
    EXPECT_TRUE(ds.FieldByName("C257").isNull());
    // Cancel drops the unsaved new row.
    ds.Cancel();
}

// Walks the comma-separated list, skipping the empty entry after the trailing comma and any names
// the dataset lacks. It returns the first field that is NULL or holds empty text, or an empty
// string when none is missing.
TEST(RecordEditing, RequiredFieldsStopAtTheFirstMissingOne)
{
    TestHome home;
    home.exec("CREATE TABLE K (AD NVARCHAR(10), SOYAD NVARCHAR(10), YAS INT)");
    TDDSet ds(home.dm()->DB);
    ds.eTableName = "K";
    ASSERT_TRUE(ds.Open());
    ASSERT_TRUE(ds.Insert());
    EXPECT_EQ(FirstMissingRequiredField(ds, "AD,SOYAD,"), "AD");
    ds.SetValue("AD", "Ali");
    EXPECT_EQ(FirstMissingRequiredField(ds, "AD,SOYAD,"), "SOYAD");
    ds.SetValue("SOYAD", "");
    EXPECT_EQ(FirstMissingRequiredField(ds, "AD,SOYAD,"), "SOYAD") << "an empty text is missing too";
    ds.SetValue("SOYAD", "Veli");
    EXPECT_EQ(FirstMissingRequiredField(ds, "AD,SOYAD,"), "");
    EXPECT_EQ(FirstMissingRequiredField(ds, "YOK,YAS,"), "YAS") << "names the dataset lacks are skipped";
    EXPECT_EQ(FirstMissingRequiredField(ds, ""), "");
    EXPECT_EQ(RequiredFieldMessage("Soyadı"),
              QString::fromUtf8("Soyadı Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    ds.Cancel();
}

// A SQL Server reference conflict becomes the related-records message, with the table name taken
// from the error text, even behind a driver prefix. A SQLite foreign key failure becomes that
// message only when a table is given, and all other texts pass through unchanged.
TEST(RecordEditing, DeleteQuestionAndErrors)
{
    EXPECT_EQ(DeleteQuestion(3), QString::fromUtf8("3 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    const QString related =
        QString::fromUtf8("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ");
    const QString conflict =
        "DELETE statement conflicted with COLUMN REFERENCE constraint 'FK_REZKISI_RES'. The conflict "
        "occurred in database 'OTEL', table 'REZKISI', column 'KNO'.";
    const struct {
        DatabaseKind kind;
        QString error, table, expected;
    } cases[] = {
        {DatabaseKind::SqlServer, conflict, "", related + "REZKISI"},
        {DatabaseKind::SqlServer, "[FreeTDS][SQL Server]" + conflict, "", related + "REZKISI"},
        {DatabaseKind::SqlServer, "Login failed", "", "Login failed"},
        {DatabaseKind::SqlServer, "The DELETE statement conflicted with the REFERENCE constraint", "",
         "The DELETE statement conflicted with the REFERENCE constraint"},
        {DatabaseKind::SQLite, "FOREIGN KEY constraint failed Unable to fetch row", "COCUK", related + "COCUK"},
        {DatabaseKind::SQLite, "FOREIGN KEY constraint failed Unable to fetch row", "",
         "FOREIGN KEY constraint failed Unable to fetch row"},
        {DatabaseKind::SQLite, conflict, "", conflict},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeleteErrorText(c.kind, c.error, c.table), c.expected) << c.error.toStdString();
}

// ANA row 1 has no referring row, and BOS holds no rows at all. Row 2 is referred to by COCUK
// through a REFERENCES clause that names no column, so it points at the primary key.
TEST(RecordEditing, TheTableThatStillRefersToARowIsFound)
{
    TestHome home;
    home.exec("CREATE TABLE ANA (ANAID INTEGER PRIMARY KEY, ADI NVARCHAR(20))");
    home.exec("CREATE TABLE BOS (BOSID INTEGER PRIMARY KEY, ANAID INT REFERENCES ANA(ANAID))");
    home.exec("CREATE TABLE COCUK (COCUKID INTEGER PRIMARY KEY, ANA INT REFERENCES ANA)");
    home.exec("INSERT INTO ANA VALUES (1, 'bir'), (2, 'iki')");
    home.exec("INSERT INTO COCUK VALUES (1, 2)");
    TDDSet ds(home.dm()->DB);
    ds.eTableName = "ANA";
    ASSERT_TRUE(ds.Open());
    EXPECT_EQ(SqliteReferencingTable(*home.dm()->DB, "ANA", ds), "");
    ds.Next();
    EXPECT_EQ(SqliteReferencingTable(*home.dm()->DB, "ANA", ds), "COCUK") << "a reference to the key without naming it";
}
