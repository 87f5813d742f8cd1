// The log viewer over real audit rows: columns and labels, read-only list, the record page, putting a
// deleted record back, handing a stored statement to the report designer, and the record history
// that the standard form opens.
#include "stdformtest.h"

#include "core/datamodule/auditlog.h"
#include "core/datamodule/paramstore.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "ui/grid/datagrid.h"
#include "ui/stdforms/formservices.h"
#include "core/services/services.h"
#include "ui/stdforms/tflog.h"
#include "core/util/clock.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A home with four people and an empty LOG table. While it lives, the record history of any
// standard form is served by the log viewer. makeHistory gives it a known trail: an edit of person
// 2, then a minute later the delete of person 3.
struct LogHome : StdFormHome {
    // The record history of the standard form opens the log viewer, as at the station.
    LogFormHistory history;
    // Declared after history, so it is built after the object it hands out and destroyed before
    // it.
    ScopedService<RecordHistory> historyProvided{history};
    LogHome()
    {
        // People 1 to 4. makeHistory edits ID 2 and deletes ID 3, and the assertions throughout
        // this file rely on those IDs.
        makePeople(4);
        // Starting empty makes the row counts exact: with one hand-written row plus the edit and
        // the delete, the viewer shows 3.
        exec("DELETE FROM [LOG]");
        // Auditing on: every change made through a dataset writes its row.
        dm()->DB->eUserCode = QStringLiteral("ali (PC1)");
    }
    // Edits person 2 and deletes person 3 through the standard form, as a user would.
    void makeHistory()
    {
        // Row 1 of the list is person 2, so the edit is logged with KAYITNO 2.
        PersonForm form;
        ShowForm(form);
        form.listGrid()->setCurrentRow(1);
        form.action("AYenile")->trigger();
        form.EdAd->setText("Degisti");
        form.listDataSet()->SetValue("AD", "Degisti");
        form.action("AKaydet")->trigger();
        // A minute later, so the log's order is plain.
        SetTestNow(FixedNow().addSecs(60));
        form.listGrid()->setCurrentRow(2);
        // One yes is queued for the delete question. The assertion after the delete confirms ID 3
        // is really gone, and clearing the dialogs leaves each test only its own boxes.
        dialogs().queueAnswer(true);
        form.action("ASil")->trigger();
        ASSERT_EQ(count("SELECT COUNT(*) FROM KISI WHERE ID=3"), 0);
        dialogs().clear();
    }
};

// Older hand-written row first, so the order check has a row that is not from makeHistory.
TEST(LogViewer, ListsTheLogNewestFirstWithItsLabelsAndCannotChangeIt)
{
    LogHome home;
    home.exec("INSERT INTO [LOG] (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK) "
              "VALUES ('2026-03-01 00:00:00', '09:00:00', 'eski', 'EKLE', 'KISI', '1', 'BP : ')");
    home.makeHistory();
    TFLog log;
    ShowForm(log);
    EXPECT_EQ(log.windowTitle(), "Log Listesi");
    EXPECT_EQ(log.objectName(), "FLog");
    const char *const labels[][2] = {{"LOGID", "Log No"},        {"TARIH", "Tarih"},      {"SAAT", "Saat"},
                                     {"KULLANICI", "Kullanıcı"}, {"ISLEM", "İşlem"},      {"TABLOADI", "Table"},
                                     {"ICERIK1", "İçerik"},      {"KAYITNO", "Kayıt No"}, {"DEGISIKLIK", "Değişiklik"}};
    // Each pair is a field name and the caption its grid column must show; the field name is
    // printed on failure.
    for (const auto &l : labels)
        EXPECT_EQ(log.listGrid()->column(l[0]).field.displayCaption(), QString::fromUtf8(l[1])) << l[0];
    // Three rows: the hand-written EKLE, the edit (YENILE) and the delete (SIL). The newest is
    // focused first.
    ASSERT_EQ(log.listDataSet()->RecordCount(), 3);
    EXPECT_EQ(log.listDataSet()->AsString("ISLEM"), "SIL") << "newest first";
    // The hand-written row lands last, at grid row 2, so it is older than both rows makeHistory
    // writes.
    EXPECT_EQ(log.listGrid()->cellText(2, "KULLANICI"), "eski");

    // The editing actions are disabled, and their Execute slots are also called directly. Those
    // calls must still leave the dataset in Browse and raise no dialog, so the refusal does not
    // rest on the disabled action alone.
    EXPECT_FALSE(log.action("AEkle")->isEnabled());
    EXPECT_FALSE(log.action("AYenile")->isEnabled());
    EXPECT_FALSE(log.action("ASil")->isEnabled());
    EXPECT_FALSE(log.action("ACogalt")->isEnabled());
    log.AEkleExecute();
    log.AYenileExecute();
    log.ACogaltExecute();
    log.ASilExecute();
    EXPECT_EQ(log.listDataSet()->state(), TDDSet::State::Browse);
    EXPECT_TRUE(home.dialogs().boxes().isEmpty());
    // The grid itself refuses in-place editing and inserting as well.
    EXPECT_FALSE(log.listGrid()->editingAllowed());
    EXPECT_FALSE(log.listGrid()->insertingAllowed());
    EXPECT_FALSE(log.dsDBGAutoEdit());
}

TEST(LogViewer, RecordPageShowsTheRowAndPutsADeletedRecordBack)
{
    LogHome home;
    home.makeHistory();
    TFLog log;
    ShowForm(log);
    // The newest row is the delete of person 3. ASec opens its record page, where every field is
    // read-only.
    ASSERT_EQ(log.listDataSet()->AsString("ISLEM"), "SIL");
    log.action("ASec")->trigger();
    ASSERT_EQ(log.activePage(), TFStdDev::RecordPage);
    EXPECT_EQ(log.EdTablo->text(), "KISI");
    EXPECT_EQ(log.EdKullanici->text(), "ali (PC1)");
    EXPECT_EQ(log.EdDegisiklik->text(), "BD");
    // The content memo holds the deleted record field by field. The whole memo is printed if the
    // line is missing.
    EXPECT_TRUE(log.MemIcerik->toPlainText().contains("SOYAD       : Soyad3"))
        << log.MemIcerik->toPlainText().toStdString();
    EXPECT_TRUE(log.EdTarih->isReadOnly());
    EXPECT_TRUE(log.MemIcerik->isReadOnly());
    EXPECT_EQ(log.btnGeriAl->text(), QString::fromUtf8("Silinen Kayıdı Geri Al"));

    // On a SIL row the button puts the record back under its old ID 3, with its old names.
    log.btnGeriAl->click();
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{QString::fromUtf8("Silinen kayıt tabloya tekrar eklendi.")});
    EXPECT_EQ(home.scalar("SELECT AD || ' ' || SOYAD FROM KISI WHERE ID=3"), "Ad3 Soyad3");

    // Only deleted rows can be put back.
    log.action("ASonraki")->trigger();
    // ASonraki moves to the next older row, the edit of person 2. Putting back refuses it with an
    // error and inserts nothing.
    ASSERT_EQ(log.listDataSet()->AsString("ISLEM"), "YENILE");
    home.dialogs().clear();
    log.btnGeriAl->click();
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList{QString::fromUtf8("Sadece Silinen LOG kayıtları için kullanılabilir.")});
}

TEST(LogViewer, StoredStatementGoesToTheReportDesignerAfterThePassword)
{
    LogHome home;
    // An EKLE row and, an hour later, an SQL row. Newest first puts the SQL row on top. Its
    // statement uses double quotes, and the designer must receive it with single quotes.
    home.exec("INSERT INTO [LOG] (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1) "
              "VALUES ('2026-03-05 00:00:00', '10:00:00', 'ali', 'EKLE', 'KISI', '1', 'BP : ', 'AD : x')");
    home.exec("INSERT INTO [LOG] (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1) "
              "VALUES ('2026-03-05 00:00:00', '11:00:00', 'ali', 'SQL', 'SQL', '', 'UPDDEL', "
              "'SELECT * FROM ODALAR WHERE ODATIPI=\"DBL\"')");
    // Stands in for the report designer by recording each statement it is given.
    struct HandedSql : ReportDesigner {
        QStringList sql;
        void designWithSql(const QString &s) override { sql << s; }
    } designer;
    // Held by pointer so the service can be withdrawn later in the test while the viewer stays
    // open.
    auto provided = std::make_unique<ScopedService<ReportDesigner>>(designer);
    const QStringList &handed = designer.sql;
    TFLog log;
    ShowForm(log);
    ASSERT_EQ(log.listDataSet()->AsString("ISLEM"), "SQL");
    // With a password set, a wrong answer hands nothing over and shows the no-rights message.
    WriteParam("Sistem", QString::fromUtf8("Rapor Tasarıma Giriş Şifresi"), "gizli");
    home.dialogs().queueAnswer(QString("yanlis"));
    EXPECT_TRUE(log.SqlRaporClick().isEmpty());
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{QString::fromUtf8("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});
    home.dialogs().queueAnswer(QString("gizli"));
    // The right password, this time through the menu action, hands over the converted statement
    // exactly once.
    log.mnuSqlRapor->trigger();
    EXPECT_EQ(handed, QStringList{"SELECT * FROM ODALAR WHERE ODATIPI='DBL'"});

    // Any other row hands nothing over and asks nothing.
    log.action("ASonraki")->trigger();
    home.dialogs().clear();
    EXPECT_TRUE(log.SqlRaporClick().isEmpty());
    EXPECT_TRUE(home.dialogs().boxes().isEmpty());

    // Without a designer the statement is shown.
    provided.reset();
    WriteParam("Sistem", QString::fromUtf8("Rapor Tasarıma Giriş Şifresi"), "");
    log.action("AIlkKayit")->trigger();
    EXPECT_EQ(log.SqlRaporClick(), "SELECT * FROM ODALAR WHERE ODATIPI='DBL'");
    EXPECT_EQ(home.dialogs().texts("message"), QStringList{"SELECT * FROM ODALAR WHERE ODATIPI='DBL'"});
}

TEST(LogViewer, RecordHistoryOpensTheLogOfTheFocusedRecordModally)
{
    LogHome home;
    home.makeHistory();
    PersonForm form;
    ShowForm(form);
    // Row 1 is person 2, whose only log row is the edit.
    form.listGrid()->setCurrentRow(1);
    ASSERT_EQ(form.listDataSet()->AsString("ID"), "2");
    QString filter;
    int rows = -1;
    QString picture;
    // Runs when the viewer opens modally. It notes the filter and row count, saves pictures of the
    // list and the record page, then closes the viewer so exec returns.
    WhenModalShown([&](QWidget *w) {
        auto *log = qobject_cast<TFLog *>(w);
        ASSERT_NE(log, nullptr);
        filter = log->listDataSet()->eFilter;
        rows = log->listDataSet()->RecordCount();
        log->resize(900, 420);
        Settle();
        picture = SaveScreenshot(log, "stdform_log");
        log->action("ASec")->trigger();
        Settle();
        SaveScreenshot(log, "stdform_log_record");
        log->close();
    });
    form.action("AKayitGecmisi2")->trigger();
    // The filter pairs the record key with the table name, so only the one YENILE row of person 2
    // matches.
    EXPECT_EQ(filter, "KAYITNO='2' AND [TABLOADI]='KISI'");
    EXPECT_EQ(rows, 1);
}

}   // namespace

namespace {

// The log rows the viewer shows, as "ISLEM KAYITNO" in order.
QStringList logRows(TFLog &log)
{
    // Read through the grid, so the texts are as displayed, one per dataset record.
    QStringList out;
    for (int r = 0; r < log.listDataSet()->RecordCount(); ++r)
        out << log.listGrid()->cellText(r, "ISLEM") + ' ' + log.listGrid()->cellText(r, "KAYITNO");
    return out;
}

TEST(LogViewer, AnEmptyListOffersItsTablesDeletedRecordsToPutBack)
{
    LogHome home;
    PersonForm form;
    ShowForm(form);
    // Each delete goes through the form and so writes a SIL row. The ASSERT also ends the loop if
    // a delete fails; otherwise the same row would be retried forever.
    while (form.listDataSet()->Active() && !form.listDataSet()->IsEmpty())
        ASSERT_TRUE(form.listDataSet()->Delete());
    form.RefreshList();
    ASSERT_EQ(form.listDataSet()->RecordCount(), 0);
    QStringList rows;
    // Any other modal window is closed unanswered so the flow goes on.
    WhenModalShown([&](QWidget *w) {
        auto *log = qobject_cast<TFLog *>(w);
        if (!log) {
            w->close();
            return;
        }
        rows = logRows(*log);
        // The person puts the record of person 2 back.
        for (int r = 0; r < log->listDataSet()->RecordCount(); ++r)
            if (log->listGrid()->cellText(r, "KAYITNO") == "2")
                log->listGrid()->setCurrentRow(r);
        log->action("ASec")->trigger();
        log->btnGeriAl->click();
        log->close();
    });
    // With the list empty, the history offers every deleted row of the table: SIL for IDs 1 to 4.
    // The rows are sorted because only the set is checked.
    form.action("AKayitGecmisi2")->trigger();
    rows.sort();
    EXPECT_EQ(rows, QStringList({"SIL 1", "SIL 2", "SIL 3", "SIL 4"}));
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{QString::fromUtf8("Silinen kayıt tabloya tekrar eklendi.")});
    // Back in the form, the record is in the list again.
    ASSERT_EQ(form.listDataSet()->RecordCount(), 1);
    EXPECT_EQ(form.listGrid()->cellText(0, "AD"), "Ad2");
}

TEST(LogViewer, TheHistoryOfARecordSwitchesToTheTablesDeletedRecords)
{
    LogHome home;
    home.makeHistory();
    PersonForm form;
    ShowForm(form);
    // Person 2's history is the single edit. The Silinen Kayıtlar button then switches to the
    // table's deleted rows, which is only person 3.
    form.listGrid()->setCurrentRow(1);
    ASSERT_EQ(form.listDataSet()->AsString("ID"), "2");
    QStringList history, deleted;
    WhenModalShown([&](QWidget *w) {
        auto *log = qobject_cast<TFLog *>(w);
        if (!log) {
            w->close();
            return;
        }
        history = logRows(*log);
        EXPECT_TRUE(log->btnSilinenler->isVisible());
        EXPECT_EQ(log->btnSilinenler->text(), QString::fromUtf8("Silinen Kayıtlar"));
        log->btnSilinenler->click();
        deleted = logRows(*log);
        log->resize(900, 420);
        Settle();
        SaveScreenshot(log, "stdform_log_deleted");
        log->action("ASec")->trigger();
        log->btnGeriAl->click();
        log->close();
    });
    form.action("AKayitGecmisi2")->trigger();
    EXPECT_EQ(history, QStringList{"YENILE 2"});
    EXPECT_EQ(deleted, QStringList{"SIL 3"});
    // Three people remained after the delete, so putting person 3 back brings the list to 4.
    EXPECT_EQ(form.listDataSet()->RecordCount(), 4) << "person 3 is back in the list";
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=3"), "Ad3");
}

TEST(LogViewer, PuttingBackRefusesAKeyThatIsInTheTableAgain)
{
    const struct {
        const char *create;   // a table keyed by its primary key, and one keyed by its first field
        const char *table;
        const char *key;
    } cases[] = {
        {"CREATE TABLE ODA2 (ODANO NVARCHAR(10) PRIMARY KEY, KILITNO INT)", "ODA2", "ODANO='101'"},
        {"CREATE TABLE KILIT2 (ODANO NVARCHAR(10), KILITNO INT)", "KILIT2", "ODANO='101'"},
    };
    // A fresh home for each case, so each table starts with rooms 101 and 102 and an empty LOG.
    for (const auto &c : cases) {
        LogHome home;
        home.exec(c.create);
        home.exec(QStringLiteral("INSERT INTO %1 VALUES ('101', 5), ('102', 6)").arg(c.table));
        {
            // A dataset opened straight on the table. The order by ODANO makes First room 101, and
            // its delete writes the SIL row being put back.
            TDDSet ds(home.dm()->DB, "tOda");
            ds.eTableName = c.table;
            ds.eOrder = "ODANO";
            ASSERT_TRUE(ds.Open());
            ds.First();
            ASSERT_TRUE(ds.Delete());
        }
        // The newest SIL row is the delete just made.
        const int logId = home.scalar("SELECT MAX(LOGID) FROM [LOG] WHERE ISLEM='SIL'").toInt();
        home.dialogs().clear();
        // The first put-back inserts 101. The second finds the key in the table again and is
        // refused, so exactly one 101 row is left. The second message names the key as
        // ODANO='101'.
        EXPECT_TRUE(RestoreDeletedLogRow(logId)) << c.table;
        EXPECT_FALSE(RestoreDeletedLogRow(logId)) << c.table;
        EXPECT_EQ(home.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ODANO='101'").arg(c.table)), 1) << c.table;
        EXPECT_EQ(
            home.dialogs().texts("info"),
            QStringList({QString::fromUtf8("Silinen kayıt tabloya tekrar eklendi."),
                         QString::fromUtf8("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : Bu anahtarla bir kayıt "
                                           "tabloda zaten var (")
                             + c.key + ")"}))
            << c.table;
    }
}

}   // namespace
