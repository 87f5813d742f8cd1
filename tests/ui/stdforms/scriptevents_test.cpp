// A form's stored event bindings (FORMLAR.SCRIPTEVENTS) join the script's routines to the events of
// its components: where the routine calls "inherited" decides whether the component's own handler
// runs before it, after it or not at all.
#include "stdformtest.h"

#include "core/datamodule/sqlroutines.h"
#include "ui/formscript/componentevents.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The person form with a button of its own whose click handler says "own".
class ButtonForm : public PersonForm
{
public:
    ButtonForm()
    {
        BtnEski = new QPushButton(QStringLiteral("Eski"), this);   // its click connected the plain way
        BtnEski->setObjectName(QStringLiteral("BtnEski"));
        connect(BtnEski, &QPushButton::clicked, this, [] { ShowInfo(QStringLiteral("own")); });
        BtnOzel = new QPushButton(QStringLiteral("Özel"), this);
        BtnOzel->setObjectName(QStringLiteral("BtnOzel"));
        ComponentEvents::of(BtnOzel)->setOwnHandler(QStringLiteral("OnClick"), [] { ShowInfo(QStringLiteral("own")); });
    }
    QPushButton *BtnOzel = nullptr;
    QPushButton *BtnEski = nullptr;
};

void storeScript(StdFormHome &home, const QString &script, const QString &events)
{
    {
        PersonForm first;   // makes the form's FORMLAR row
        first.ensureCreated();
    }
    home.exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=") + SqlQuote(script) + QStringLiteral(", SCRIPTEVENTS=")
              + SqlQuote(events) + QStringLiteral(" WHERE FORMADI='FKisi'"));
}

struct BindingCase {
    const char *what;
    const char *body;   // the bound routine's statements
    QStringList shown;   // the messages of one click, in order
};

}   // namespace

TEST(ScriptEvents, WhereTheRoutineCallsInheritedOrdersItAgainstTheOwnHandler)
{
    const QString own = QStringLiteral("own"), script = QStringLiteral("script");
    const BindingCase cases[] = {
        {"inherited first: the own handler runs first", "inherited; ShowMessage('script');", {own, script}},
        {"inherited last: the routine runs first", "ShowMessage('script'); inherited;", {script, own}},
        {"no inherited: the routine replaces the own handler", "ShowMessage('script');", {script}},
        {"inherited alone counts as first", "inherited;", {own}},
        {"a property set after the last call is no call",
         "ShowMessage('script'); inherited; BtnOzel.Caption := 'x';",
         {script, own}},
        {"the text decides, not the path taken", "if False then inherited; ShowMessage('script');", {own, script}},
        {"a call after inherited makes it a replacement",
         "ShowMessage('script'); inherited; ShowMessage('script');",
         {script, script}},
        {"any letter case", "INHERITED; ShowMessage('script');", {own, script}},
    };
    for (const BindingCase &c : cases) {
        SCOPED_TRACE(c.what);
        StdFormHome home;
        home.makePeople(1);
        storeScript(home,
                    QStringLiteral("procedure BtnOzelClick;\nbegin\n  ") + QString::fromUtf8(c.body)
                        + QStringLiteral("\nend;\n"),
                    QStringLiteral("BtnOzel,OnClick,BtnOzelClick"));
        ButtonForm form;
        ShowForm(form);
        home.dialogs().clear();
        QTest::mouseClick(form.BtnOzel, Qt::LeftButton);
        EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), c.shown);
        EXPECT_TRUE(home.dialogs().texts(QStringLiteral("error")).isEmpty());
    }
}

TEST(ScriptEvents, AStandardActionsOwnHandlerRunsOnlyWhenTheRoutineLetsIt)
{
    // Replaced: "Ekle" no longer adds a record; bound before: the record page opens after the script.
    for (const bool inheritedLast : {false, true}) {
        SCOPED_TRACE(inheritedLast ? "before" : "replace");
        StdFormHome home;
        home.makePeople(2);
        storeScript(home,
                    QStringLiteral("procedure AEkleExecute(Sender: TObject);\nbegin\n  ShowMessage(Sender.Name);\n")
                        + (inheritedLast ? QStringLiteral("  inherited;\n") : QString()) + QStringLiteral("end;\n"),
                    QStringLiteral(" aekle , onexecute , AEkleExecute \r\n"));
        PersonForm form;
        ShowForm(form);
        form.action("AEkle")->trigger();
        EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{QStringLiteral("AEkle")})
            << "the action is the routine's Sender";
        EXPECT_EQ(form.activePage(), inheritedLast ? TFStdDev::RecordPage : TFStdDev::ListPage);
    }
}

TEST(ScriptEvents, BindingsThatCannotHoldAreShownOrSkippedAndTheRestBind)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(
        home,
        QStringLiteral("procedure Tikla; begin ShowMessage('script'); end;\n"
                       "procedure Hata; var n: Integer; begin n := 0; ShowMessage(IntToStr(1 div n)); inherited; "
                       "end;\n"),
        QStringLiteral("Silinmis,OnClick,Tikla\n"   // a control no longer on the form: skipped
                       "BtnOzel,OnClick,Yok\n"   // no such routine: shown
                       "EdAd,OnClick,Tikla\n"   // a line edit has no click: shown
                       "satır yok\n"
                       "BtnOzel,OnClick,Hata\n"
                       "EdSoyad,OnChange,Tikla\n"
                       "BtnEski,OnClick,Tikla\n"));   // would replace a handler it cannot reach
    ButtonForm form;
    ShowForm(form);
    QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 3) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("line 2")) && errors.at(0).contains(QStringLiteral("'Yok'")))
        << errors.at(0).toStdString();
    EXPECT_TRUE(errors.at(1).contains(QStringLiteral("line 3")) && errors.at(1).contains(QStringLiteral("OnClick")))
        << errors.at(1).toStdString();
    EXPECT_TRUE(errors.at(2).contains(QStringLiteral("line 7")) && errors.at(2).contains(QStringLiteral("BtnEski")))
        << errors.at(2).toStdString();
    home.dialogs().clear();
    QTest::mouseClick(form.BtnEski, Qt::LeftButton);
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{QStringLiteral("own")})
        << "left as it was rather than bound in the wrong order";

    // A routine bound before the own handler that fails stops the event there.
    home.dialogs().clear();
    QTest::mouseClick(form.BtnOzel, Qt::LeftButton);
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("info")).isEmpty()) << "the own handler did not run";
    errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("FKisi.Hata, 2:"))) << errors.first().toStdString();

    // The later line bound: typing into the surname runs the routine.
    home.dialogs().clear();
    form.EdSoyad->setText(QStringLiteral("Çelik"));
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{QStringLiteral("script")});
}
