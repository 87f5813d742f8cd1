// Editing in the list grid of a form without a record page (the lock-room table): a row is stored
// once, with all its values, after the required-field check; a refused row keeps what was typed and
// never lets the typing land on another row.
#include "core/services/services.h"
#include "stdformtest.h"

#include "core/dataset/tddset.h"
#include "ui/dialogs/qtuserdialogs.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

struct LockRooms : StdFormHome {
    LockRooms()
    {
        exec("CREATE TABLE KILIT (ODANO NVARCHAR(10) NOT NULL PRIMARY KEY, KAPIKILITODANO NVARCHAR(10), LOCKNO "
             "NVARCHAR(10))");
        exec("INSERT INTO KILIT VALUES ('301','301','3010'),('303','303','3030')");
    }
    void open(const char *required = nullptr)
    {
        if (required)
            exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI, ZORUNLUALAN, LGIRIS) VALUES ('KILIT', '%1', 1)")
                     .arg(required));
        dm()->DB->eUserCode = QStringLiteral("ali");   // audit rows on, as after a sign-in
        form.reset(TFStdDev::ForTable("KILIT"));
        ShowForm(*form);
        ASSERT_FALSE(form->hasRecordPage());
    }
    // Types into the open cell editor and moves on with Tab (or leaves the editor open).
    void type(const QString &text, bool tab = true)
    {
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(editor)) << (editor ? editor->metaObject()->className() : "none");
        QTest::keyClicks(editor, text);
        if (tab)
            QTest::keyClick(editor, Qt::Key_Tab);
        Settle();
    }
    QString rows()
    {
        return scalar("SELECT GROUP_CONCAT(ODANO||'/'||IFNULL(KAPIKILITODANO,'-')||'/'||IFNULL(LOCKNO,'-'), ' ') FROM "
                      "(SELECT * FROM KILIT ORDER BY ODANO)");
    }
    int auditRows() { return count("SELECT COUNT(*) FROM LOG WHERE [TABLE]='KILIT'"); }
    std::unique_ptr<TFStdDev> form;
};

}   // namespace

TEST(StdFormGridRow, ANewRowIsStoredOnceWithAllItsValues)
{
    LockRooms home;
    home.open();
    home.form->action("AEkle")->trigger();
    Settle();
    home.type("302");
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KILIT WHERE ODANO='302'"), 0) << "nothing stored cell by cell";
    home.type("302");
    home.type("3020", false);
    home.form->action("AKaydet")->trigger();
    Settle();
    EXPECT_EQ(home.rows(), "301/301/3010 302/302/3020 303/303/3030");
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM LOG WHERE [TABLE]='KILIT' AND ISLEM='EKLE'"), 1);
    EXPECT_EQ(home.auditRows(), 1) << "one insert, no updates";
}

TEST(StdFormGridRow, ARefusedRowKeepsItsTypingAndNoOtherRowChanges)
{
    LockRooms home;
    home.open("LOCKNO,");
    home.form->action("AEkle")->trigger();
    Settle();
    home.type("302");
    home.type("302");
    // Leaving the row without its lock number: the Turkish required-field message, the row stays new.
    home.dialogs().clear();
    home.form->listGrid()->setCurrentRow(home.form->listDataSet()->RecNo() == 0 ? 1 : 0);
    Settle();
    const QStringList errors = home.dialogs().texts("error");
    ASSERT_EQ(errors.size(), 1) << home.dialogs().messages().join('|').toStdString();
    EXPECT_FALSE(errors.first().contains("must have a value")) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains("LOCKNO")) << errors.first().toStdString();
    EXPECT_EQ(home.form->listDataSet()->state(), TDDSet::State::Insert);
    EXPECT_EQ(home.form->listDataSet()->AsString("ODANO"), "302");
    EXPECT_EQ(home.form->listGrid()->currentRow(), home.form->listDataSet()->RecNo())
        << "the grid stays on the new row";
    // The keyboard is in the missing cell: what is typed now completes the new row.
    GridTableView *table = home.form->listGrid()->tableView();
    ASSERT_TRUE(table->isEditing());
    EXPECT_EQ(table->currentIndex().column(), home.form->listGrid()->columnOf("LOCKNO"));
    home.type("555", false);
    home.form->action("AKaydet")->trigger();
    Settle();
    EXPECT_EQ(home.rows(), "301/301/3010 302/302/555 303/303/3030");
    EXPECT_EQ(home.auditRows(), 1);
}

// The same with the real message box and a Tab out of the empty last cell, as a clerk does it.
TEST(StdFormGridRow, TabOutOfAnEmptyRequiredCellComesBackToIt)
{
    LockRooms home;
    home.open("LOCKNO,");
    QtUserDialogs qt;
    auto realBoxes = std::make_unique<ScopedService<UserDialogs>>(qt);
    QString shown;
    home.form->action("AEkle")->trigger();
    Settle();
    home.type("302");
    home.type("302");
    WhenModalShown([&](QWidget *box) {
        shown = box->findChild<QLabel *>("qt_msgbox_label") ? box->findChild<QLabel *>("qt_msgbox_label")->text() : "?";
        box->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // the lock number left empty
    for (int i = 0; i < 20 && (shown.isEmpty() || !home.form->listGrid()->tableView()->isEditing()); ++i)
        QTest::qWait(25);
    realBoxes.reset();
    EXPECT_TRUE(shown.contains("LOCKNO")) << shown.toStdString();
    EXPECT_EQ(home.form->listDataSet()->state(), TDDSet::State::Insert);
    GridTableView *table = home.form->listGrid()->tableView();
    ASSERT_TRUE(table->isEditing());
    EXPECT_EQ(table->currentIndex().column(), home.form->listGrid()->columnOf("LOCKNO"));
    EXPECT_EQ(home.form->listGrid()->currentRow(), home.form->listDataSet()->RecNo());
    // (The offscreen platform gives the window no focus back after the box: type into the editor.)
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(table->currentIndex()));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "555");
    home.form->action("AKaydet")->trigger();
    Settle();
    EXPECT_EQ(home.rows(), "301/301/3010 302/302/555 303/303/3030");
}

TEST(StdFormGridRow, ARefusedDuplicateCopyShowsOneMessageAndStaysInEdit)
{
    LockRooms home;
    home.open();
    home.form->listGrid()->setCurrentRow(0);
    Settle();
    home.dialogs().clear();
    home.form->action("ACogalt")->trigger();
    Settle();
    ASSERT_EQ(home.form->listDataSet()->state(), TDDSet::State::Insert);
    home.form->action("AKaydet")->trigger();
    Settle();
    QStringList shown;
    for (const ScriptedDialogs::Shown &s : home.dialogs().shown())
        if (s.kind != QLatin1String("status"))
            shown << s.kind + ": " + s.text;
    EXPECT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_EQ(home.form->listDataSet()->state(), TDDSet::State::Insert) << "the copy is kept for a correction";
    EXPECT_EQ(home.auditRows(), 0);
    EXPECT_EQ(home.rows(), "301/301/3010 303/303/3030");
    // Corrected, it is stored.
    home.form->listDataSet()->SetValue("ODANO", QStringLiteral("305"));
    home.form->action("AKaydet")->trigger();
    Settle();
    EXPECT_EQ(home.rows(), "301/301/3010 303/303/3030 305/301/3010");
}
