// A standard form whose table is missing: the question, and what "yes, create it" makes.
#include "stdformtest.h"

#include "ui/app/stationforms.h"
#include "core/cards/keycardobjects.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/dataset/tddset.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formregistry.h"

namespace {
// A form of the kind a station derives, over the table KASA, without fields of its own.
class CashForm : public TFStdDev
{
public:
    explicit CashForm(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setObjectName(QStringLiteral("FKasa"));
        setWindowTitle(QStringLiteral("Kasa"));
        tDBG->eTableName = QStringLiteral("KASA");
    }
};

// The columns of a table, in order.
QString columnsOf(StdFormHome &home, const QString &table)
{
    return home.scalar("SELECT IFNULL(GROUP_CONCAT(name),'') FROM pragma_table_info('" + table + "')");
}
}   // namespace

TEST(MissingTable, YesCreatesTheTableFromItsDesignedColumns)
{
    StdFormHome home;
    RegisterStationForms();
    EnsureKeyCardObjects();
    home.exec("DROP TABLE ANAHTARLOG");
    home.dialogs().setDefaultAnswer(true);
    bool listOpen = false;
    WhenModalShown([&](QWidget *w) {
        auto *form = qobject_cast<TFStdDev *>(w);
        listOpen = form && form->listDataSet()->Active();
        w->close();
    });
    PickFromTable("ANAHTARLOG", QString(), "Anahtar Log Kayitlari Listesi");
    EXPECT_EQ(
        columnsOf(home, "ANAHTARLOG"),
        "ANAHTARLOGID,KNO,ODANO,COUTTARIH,COUTSAAT,URETIMNO,ANAHTARNO,EKHAK1,EKHAK2,EKHAK3,EKHAK4,EKHAK5,KAYDEDEN,"
        "KAYITTARIH,VERNO");
    EXPECT_TRUE(listOpen);
    EXPECT_EQ(home.dialogs().texts("yesno").size(), 1) << home.dialogs().messages().join('|').toStdString();
    // The new table takes the key log's rows.
    home.exec("INSERT INTO ANAHTARLOG (KNO,ODANO,VERNO) VALUES (1001,'101','YENI')");
    EXPECT_EQ(home.scalar("SELECT ANAHTARLOGID FROM ANAHTARLOG"), "1");
}

TEST(MissingTable, OpeningOneRecordOfAMissingTableAsksOnce)
{
    StdFormHome home;
    FormClassRegistry::instance().add("TFKasa", [](QWidget *parent) { return new CashForm(parent); });
    struct Case {
        bool answer;
        bool designed;
        const char *columns;
        bool inserting;
    } cases[] = {
        {false, false, "", false},   // no: nothing made, nothing more said
        {true, true, "KASAID,ADI,TUTAR", true},   // yes: the designed table, and the new record to fill in
    };
    for (const Case &c : cases) {
        home.exec("DROP TABLE IF EXISTS KASA");
        if (c.designed)
            RegisterTableDesign("KASA", "KASAID",
                                "KASAID int NOT NULL, ADI nvarchar(30) NULL, TUTAR float NULL) ON [PRIMARY]");
        home.dialogs().clear();
        home.dialogs().queueAnswer(c.answer);
        home.dialogs().setDefaultAnswer(true);   // closing the form unsaved
        bool inserting = false;
        WhenModalShown([&](QWidget *w) {
            auto *form = qobject_cast<TFStdDev *>(w);
            inserting = form && form->listDataSet()->state() == TDDSet::State::Insert;
            form->listDataSet()->Cancel();
            w->close();
        });
        OpenFormClass("TFKasa", 1, true, "KASAID=7");
        EXPECT_EQ(home.dialogs().messages().size(), 1)
            << c.answer << ": " << home.dialogs().messages().join('|').toStdString();
        EXPECT_EQ(home.dialogs().texts("yesno").size(), 1) << c.answer;
        EXPECT_EQ(columnsOf(home, "KASA"), c.columns) << c.answer;
        EXPECT_EQ(inserting, c.inserting) << c.answer;
    }
}
