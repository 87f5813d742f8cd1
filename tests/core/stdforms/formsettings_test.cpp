/*
 * Checks the per-form FORMLAR row. ReadFormValues inserts the row from a FormDesign the first time
 * and later maps the stored columns to FormSettings. The label-override text is a list of
 * "name=label;" entries, which the file parses and edits. Layout file paths are per user or
 * shared, setting required fields needs a rights level, and saving a size or resetting a design
 * waits on dialog answers.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/stdforms/formsettings.h"

#include <QFile>

// Every test here uses this design; each value is checked again in the stored row or in the insert
// statement.
static FormDesign oda()
{
    FormDesign d;
    d.name = "FOdalar";
    d.caption = "Oda Listesi";
    d.tableName = "ODALAR";
    d.filter = "DURUM=1";
    d.columns = "ODANO,ODATIPI";
    d.order = "ODANO";
    d.width = 640;
    d.height = 480;
    return d;
}

// The first read inserts a row with defaults taken from the design: design flag 1, WSTATE 0,
// MAXKAYIT 1000, all three titles set to the caption, LGIRIS 0, and the list source and size
// copied over.
TEST(FormSettings, FirstOpeningMakesTheRow)
{
    TestHome home;
    const FormSettings s = ReadFormValues(oda());
    ASSERT_TRUE(s.rowFound);
    EXPECT_EQ(home.scalar(
                  "SELECT FORMADI||'|'||TASARIMAKTIF||'|'||CAPTION||'|'||WSTATE||'|'||MAXKAYIT||'|'||LBASLIK||'|'||"
                  "KBASLIK||'|'||DBASLIK||'|'||LGIRIS||'|'||ETABLENAME||'|'||EFILTER||'|'||ECOLUMNS||'|'||EORDER||'|'||"
                  "WIDTH||'|'||HEIGHT FROM FORMLAR"),
              "FOdalar|1|Oda Listesi|0|1000|Oda Listesi|Oda Listesi|Oda "
              "Listesi|0|ODALAR|DURUM=1|ODANO,ODATIPI|ODANO|640|480");
    EXPECT_TRUE(s.designFlag);
    EXPECT_EQ(s.maxRecords, "1000");
    EXPECT_EQ(s.listTitle, "Oda Listesi");
    EXPECT_EQ(s.recordTitle, "Oda Listesi");
    EXPECT_FALSE(s.maximized());
    // A second opening reads the same row.
    ReadFormValues(oda());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM FORMLAR"), "1");
}

// A maximized design writes WSTATE '2', and the quote in "Kişi'ler" is doubled each of the four
// times the caption appears.
TEST(FormSettings, NewRowStatementText)
{
    TestHome home;
    FormDesign d = oda();
    d.maximized = true;
    d.caption = "Kişi'ler";
    EXPECT_EQ(NewFormRowStatement(d),
              QStringLiteral(
                  "INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, "
                  "LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI )VALUES ("
                  "'FOdalar',1,'Kişi''ler','2',1000,'Kişi''ler','Kişi''ler','Kişi''ler','0','0','ODALAR','DURUM=1',"
                  "'ODANO,ODATIPI','ODANO',640,480,'')"));
}

// WSTATE 2 reads as maximized, LGIRIS 1 turns on list grid input, and DGIRIS left NULL leaves
// detail grid input off. TASARIMAKTIF 0 clears the design flag. ZORUNLUALAN is a comma list with a
// trailing comma, matched by whole field names.
TEST(FormSettings, StoredValuesBecomeSettings)
{
    TestHome home;
    home.exec(
        "INSERT INTO FORMLAR (FORMADI,WSTATE,WIDTH,HEIGHT,LBASLIK,KBASLIK,DBASLIK,MAXKAYIT,LGIRIS,TARIHALANI,"
        "KAYITSAYFASIAKTIF,DETAYTABLO,DETAYKEY,MASTERKEY,TASARIMAKTIF,ZORUNLUALAN,ETIKETLER,TABALAN,TABSQL) VALUES "
        "('FOdalar',2,80,800,'Odalar','Oda "
        "Kaydı','Odalar',50,1,'TARIH',1,'FOLYOISL','FOLYONO','KNO',0,'ODANO,ODATIPI,',"
        "'lbl1=Bir;lbl2=İki;lbl3=Üç','KAT','SELECT DISTINCT KAT FROM ODALAR')");
    const FormSettings s = ReadFormValues(oda());
    EXPECT_TRUE(s.maximized());
    EXPECT_EQ(s.width, 80);
    EXPECT_EQ(s.height, 800);
    EXPECT_EQ(s.listTitle, "Odalar");
    EXPECT_EQ(s.recordTitle, QStringLiteral("Oda Kaydı"));
    EXPECT_EQ(s.detailTitle, "Odalar");
    EXPECT_EQ(s.maxRecords, "50");
    EXPECT_TRUE(s.listGridInput);
    EXPECT_FALSE(s.detailGridInput);
    EXPECT_EQ(s.dateField, "TARIH");
    EXPECT_TRUE(s.recordPage);
    EXPECT_EQ(s.detailTable, "FOLYOISL");
    EXPECT_EQ(s.detailKey, "FOLYONO");
    EXPECT_EQ(s.masterKey, "KNO");
    EXPECT_FALSE(s.designFlag);
    EXPECT_TRUE(s.isRequired("ODATIPI"));
    EXPECT_FALSE(s.isRequired("KAT"));
    EXPECT_EQ(s.tabField, "KAT");
    EXPECT_EQ(s.tabSql, "SELECT DISTINCT KAT FROM ODALAR");
}

// A date-bar caption that is among the list fields becomes the date field and is also written into
// TARIHALANI.
TEST(FormSettings, DateFieldTakenFromTheDateBarCaption)
{
    TestHome home;
    FormDesign d = oda();
    d.dateBarCaption = "TARIH";
    d.listFields = QStringList({"ODANO", "TARIH"});
    home.exec("INSERT INTO FORMLAR (FORMADI,LBASLIK) VALUES ('FOdalar','Odalar')");
    EXPECT_EQ(ReadFormValues(d).dateField, "TARIH");
    EXPECT_EQ(home.scalar("SELECT TARIHALANI FROM FORMLAR"), "TARIH");
    d.dateBarCaption = "NOPE";
    // Clearing the stored field makes the next read derive it again instead of returning the TARIH
    // stored just above.
    home.exec("UPDATE FORMLAR SET TARIHALANI=NULL");
    EXPECT_EQ(ReadFormValues(d).dateField, "") << "a caption that names no field is not taken";
}

// Entries are split by ";", and only those ended by ";" count, so "lbl3=Üç" is dropped. An entry
// without "=" is skipped, and the value is split at the first "=", so "lbl=a=b" gives "a=b".
TEST(FormSettings, LabelOverrides)
{
    struct Case {
        const char *text;
        QVector<QPair<QString, QString>> pairs;
    } cases[] = {
        {"lbl1=Bir;lbl2=İki;", {{"lbl1", "Bir"}, {"lbl2", QStringLiteral("İki")}}},
        {"lbl1=Bir;lbl2=İki;lbl3=Üç", {{"lbl1", "Bir"}, {"lbl2", QStringLiteral("İki")}}},
        {"", {}},
        {"noequals;lbl=a=b;", {{"lbl", "a=b"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseLabelOverrides(QString::fromUtf8(c.text)), c.pairs) << c.text;
}

// Setting an override removes only the entry whose name matches exactly, keeping XLabel1 and
// Label12, and appends the new entry at the end. A label holding ";" or "=", or a control name
// holding ";", is refused and leaves the text unchanged.
TEST(FormSettings, LabelOverrideReplacesTheWholeNamesEntry)
{
    struct Case {
        const char *before, *control, *label;
        bool ok;
        const char *after;
    } cases[] = {
        {"", "Label1", "Oda", true, "Label1=Oda;"},
        {"XLabel1=Kat;Label1=Eski;Label12=On İki;", "Label1", "Yeni", true, "XLabel1=Kat;Label12=On İki;Label1=Yeni;"},
        {"Label1=Eski;", "Label1", "a;b", false, "Label1=Eski;"},
        {"Label1=Eski;", "Label1", "a=b", false, "Label1=Eski;"},
        {"", "Lbl;X", "c", false, ""},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.before);
        EXPECT_EQ(SetLabelOverride(text, c.control, QString::fromUtf8(c.label)), c.ok) << c.label;
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.label;
    }

    TestHome home;
    // StoreLabelOverride needs the form's row, so the first read creates it here.
    ReadFormValues(oda());
    QString error;
    ASSERT_TRUE(StoreLabelOverride("FOdalar", "LblKat", "Kat No", &error)) << error.toStdString();
    // Storing again for LblKat replaces its entry, so the column holds the single entry
    // "LblKat=Katı;".
    ASSERT_TRUE(StoreLabelOverride("FOdalar", "LblKat", "Katı", &error)) << error.toStdString();
    EXPECT_EQ(home.scalar("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FOdalar'"), "LblKat=Katı;");
    EXPECT_FALSE(StoreLabelOverride("FOdalar", "LblKat", "1;DROP", &error));
    EXPECT_FALSE(StoreLabelOverride("FYok", "LblKat", "Kat", &error)) << "a form without its row";
    EXPECT_EQ(home.scalar("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FOdalar'"), "LblKat=Katı;");
}

// With the per-user setting not yet written, the path already contains the user code, so per-user
// is the default. Writing "0" gives the shared path "Tnm/FOdalar2.tnm". A code such as "../x"
// falls back to the shared path even with the setting back on.
TEST(FormSettings, LayoutFilesPerUserOrShared)
{
    TestHome home;
    User().userCode = "ALI";
    EXPECT_EQ(LayoutFilePath("FOdalar"), home.path() + "Tnm/ALI/FOdalar2.tnm");
    User().userCode = "VELI";
    EXPECT_EQ(LayoutFilePath("FOdalar"), home.path() + "Tnm/VELI/FOdalar2.tnm");
    WriteParam("Formlar", "Kolon Dizaynlari Kullaniciya Gore Degissin", "0");
    EXPECT_EQ(LayoutFilePath("FOdalar"), home.path() + "Tnm/FOdalar2.tnm");
    User().userCode = "../x";
    WriteParam("Formlar", "Kolon Dizaynlari Kullaniciya Gore Degissin", "1");
    EXPECT_EQ(LayoutFilePath("FOdalar"), home.path() + "Tnm/FOdalar2.tnm")
        << "a code that is no plain name stays out of the path";
    User() = UserValues();
}

// At level 4 nothing is stored and the level-5 error dialog is shown. At level 5 the fields are
// stored as a comma list with a trailing comma.
TEST(FormSettings, RequiredFieldsNeedLevelFive)
{
    TestHome home;
    ReadFormValues(oda());
    User().rightsLevel = 4;
    EXPECT_FALSE(StoreRequiredFields("FOdalar", {"ODANO"}));
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList({QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz.")}));
    User().rightsLevel = 5;
    EXPECT_TRUE(StoreRequiredFields("FOdalar", {"ODANO", "ODATIPI"}));
    EXPECT_EQ(home.scalar("SELECT ZORUNLUALAN FROM FORMLAR"), "ODANO,ODATIPI,");
    User() = UserValues();
}

// SaveFormSize stores the size only when its question is answered Yes. ResetFormDesign asks twice:
// Yes to the first deletes the FORMLAR row, and the second answer decides whether the layout file
// is removed. It then tells the user to reopen the form.
TEST(FormSettings, ResetDesignAndSaveSize)
{
    TestHome home;
    ReadFormValues(oda());
    home.dialogs().queueAnswer(true);
    SaveFormSize("FOdalar", 1024, 768);
    EXPECT_EQ(home.scalar("SELECT WIDTH||'x'||HEIGHT FROM FORMLAR"), "1024x768");
    home.dialogs().queueAnswer(false);
    SaveFormSize("FOdalar", 10, 10);
    EXPECT_EQ(home.scalar("SELECT WIDTH||'x'||HEIGHT FROM FORMLAR"), "1024x768");

    QFile layout(LayoutFilePath("FOdalar"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.close();
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(false);
    ResetFormDesign("FOdalar");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM FORMLAR"), "0");
    EXPECT_TRUE(layout.exists()) << "the layout stays when the second question is answered No";
    EXPECT_EQ(home.dialogs().texts("info").last(), QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
    // The first reset deleted the row, so reading again recreates it before the second reset,
    // which answers Yes twice.
    ReadFormValues(oda());
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(true);
    ResetFormDesign("FOdalar");
    EXPECT_FALSE(layout.exists());
}
