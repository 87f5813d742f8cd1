// A form's stored script runs on the form's events: it reaches the form's actions, controls and list
// dataset by name; an error inside a routine is shown with its line and the form goes on (a record
// event cannot stop the post); a script that does not compile is shown and the form still opens;
// with design switched off for the station no script runs.
#include "stdformtest.h"

#include "datamodule/paramstore.h"
#include "datamodule/sqlroutines.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

void storeScript(StdFormHome &home, const QString &script)
{
    {
        PersonForm first;   // makes the form's FORMLAR row
        first.ensureCreated();
    }
    home.exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=") + SqlQuote(script) + QStringLiteral(" WHERE FORMADI='FKisi'"));
}

const char *const personScript =
    "procedure onFormBeforeShow;\n"
    "begin\n"
    "  AEkle.Caption := 'Yeni Kişi';\n"
    "  EdSoyad.Enabled := False;\n"
    "end;\n"
    "\n"
    "procedure onRecordBeforePost;\n"
    "begin\n"
    "  tDBG.FieldByName('AD').Value := AnsiUpperCase(tDBG.FieldByName('AD').Value);\n"
    "end;\n"
    "\n"
    "procedure onRecordAfterPost;\n"
    "var n: Integer;\n"
    "begin\n"
    "  n := 0;\n"
    "  WriteLn(10 div n);\n"
    "end;\n";

} // namespace

TEST(FormScripts, RunOnTheFormsEventsAndTheirErrorsDoNotStopTheForm)
{
    StdFormHome home;
    home.makePeople(2);
    storeScript(home, QString::fromUtf8(personScript));
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
    EXPECT_FALSE(form.EdSoyad->isEnabled());

    form.action("AEkle")->trigger();
    typeInto(form.EdAd, QStringLiteral("ilke"));
    form.action("AKaydet")->trigger();
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=3"), QStringLiteral("İLKE")) << "the script changed the row before it was stored, by the Turkish rules";
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("onRecordAfterPost"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("16:14: Division by zero"))) << errors.first().toStdString();
    EXPECT_EQ(form.activePage(), TFStdDev::ListPage) << "the save went on";
}

TEST(FormScripts, AScriptThatDoesNotCompileIsShownAndTheFormOpens)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(home, QStringLiteral("procedure onFormBeforeShow;\nbegin\n  AEkle.Caption := Yok;\nend;\n"));
    PersonForm form;
    ShowForm(form);
    EXPECT_TRUE(form.isVisible());
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("3:20: Undeclared identifier: 'Yok'"))) << errors.first().toStdString();
    EXPECT_NE(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
}

TEST(FormScripts, NoScriptRunsWhenDesignIsOffForTheStationOrTheForm)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(home, QString::fromUtf8(personScript));
    WriteParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("0"));
    {
        PersonForm form;
        ShowForm(form);
        EXPECT_NE(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
    }
    WriteParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1"));
    home.exec(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=0 WHERE FORMADI='FKisi'"));
    PersonForm form;
    ShowForm(form);
    EXPECT_NE(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("error")).isEmpty());
}
