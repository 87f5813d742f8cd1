// The form list ("Form Listesi") editing a FORMLAR row on its record page, as the standard form's
// "Form Tasarım Kaydını Göster" opens it: only what the person changes is written, the window state
// is the radio group "Normal"/"Maximum", and the record-page switch is the column the forms read.
#include "stdformtest.h"

#include "core/dataset/tddset.h"
#include "ui/stdforms/dbradiogroup.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/tfformlist.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

namespace {

// A click on the box of a check box or radio button (the stretched rest of the widget takes none).
void Click(QWidget *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// A row as an older station or a person left it: WSTATE 0, several settings never set.
struct FormListHome : StdFormHome {
    FormListHome()
    {
        makePeople(2);
        exec("DELETE FROM FORMLAR");
        exec("INSERT INTO FORMLAR (FORMADI, CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, LGIRIS, DGIRIS, "
             "TASARIMAKTIF, ETABLENAME) VALUES ('KISI', 'Kişiler', 0, 500, 'Kişiler', 'Kişiler', 'Kişiler', NULL, 1, "
             "1, 'KISI')");
    }
    QString row(const char *column)
    {
        return scalar(QStringLiteral("SELECT IFNULL(%1, '<null>') FROM FORMLAR WHERE FORMADI='KISI'").arg(column));
    }
};

// The form list on the row, as the standard form opens it (one record, edited).
struct OpenFormList {
    TFFormList form;
    explicit OpenFormList(const QString &formName = QStringLiteral("KISI"))
    {
        form.StartPage = TFStdDev::RecordPage;
        form.ShownModally = true;
        PrepareStandardForm(form, 1, QStringLiteral("FORMADI='%1'").arg(formName));
        ShowForm(form, QSize(900, 700));
    }
    template <class T> T *control(const char *name) { return form.findChild<T *>(QLatin1String(name)); }
};

TEST(FormList, SavingWritesOnlyWhatThePersonChanged)
{
    FormListHome home;
    {
        OpenFormList list;
        ASSERT_EQ(list.form.listDataSet()->state(), TDDSet::State::Edit);
        auto *caption = list.control<QLineEdit>("edtCAPTION");
        ASSERT_NE(caption, nullptr);
        caption->setFocus();
        caption->selectAll();
        QTest::keyClicks(caption, "Misafirler");
        list.form.action("AKaydet")->trigger();
        Settle();
        EXPECT_EQ(list.form.result(), QDialog::Accepted) << "the save ends the form opened for the row";
    }
    EXPECT_EQ(home.row("CAPTION"), "Misafirler");
    // Everything else keeps what was stored, empty values included.
    const struct {
        const char *column;
        const char *stored;
    } kept[] = {{"WSTATE", "0"},           {"MAXKAYIT", "500"},       {"LGIRIS", "<null>"},
                {"DGIRIS", "1"},           {"WIDTH", "<null>"},       {"HEIGHT", "<null>"},
                {"TABGENISLIK", "<null>"}, {"ETIKETPASIF", "<null>"}, {"KAYITSAYFASIAKTIF", "<null>"},
                {"KAYITAKTIF", "<null>"},  {"TASARIMAKTIF", "1"},     {"TARIHALANI", "<null>"}};
    for (const auto &k : kept)
        EXPECT_EQ(home.row(k.column), k.stored) << k.column;
}

TEST(FormList, WindowStateIsARadioGroupAndTheGridInputBoxesSayWhatTheyStore)
{
    FormListHome home;
    {
        OpenFormList list;
        auto *state = list.control<DBRadioGroup>("rgWSTATE");
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->title(), QString::fromUtf8("Form Büyüklüğü"));
        ASSERT_EQ(state->count(), 2);
        EXPECT_EQ(state->button(0)->text(), "Normal");
        EXPECT_EQ(state->button(1)->text(), "Maximum");
        // WSTATE 0 is neither of the two: nothing is checked, nothing is changed by showing it.
        EXPECT_FALSE(state->button(0)->isChecked());
        EXPECT_FALSE(state->button(1)->isChecked());

        // LGIRIS empty: no input in the list grid, so "no input" is checked; DGIRIS 1: input allowed.
        auto *list1 = list.control<QCheckBox>("cbLGIRIS");
        auto *detail = list.control<QCheckBox>("cbDGIRIS");
        ASSERT_NE(list1, nullptr);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(list1->text(), QString::fromUtf8("Listeden Giriş Yapılamasın"));
        EXPECT_TRUE(list1->isChecked());
        EXPECT_FALSE(detail->isChecked());

        Click(state->button(1));
        Click(detail);
        EXPECT_TRUE(state->button(1)->isEnabled());
        EXPECT_TRUE(state->button(1)->isChecked());
        EXPECT_TRUE(detail->isChecked());
        EXPECT_EQ(list.form.listDataSet()->AsString("WSTATE"), "2");
        list.form.action("AKaydet")->trigger();
        Settle();
    }
    EXPECT_EQ(home.row("WSTATE"), "2");
    EXPECT_EQ(home.row("DGIRIS"), "0") << "checking \"Detay Listeden Giriş Yapılamasın\" forbids detail-grid input";
    EXPECT_EQ(home.row("LGIRIS"), "<null>");
    {
        OpenFormList list;
        auto *state = list.control<DBRadioGroup>("rgWSTATE");
        EXPECT_TRUE(state->button(1)->isChecked());
        Click(state->button(0));
        Click(list.control<QCheckBox>("cbLGIRIS"));
        list.form.action("AKaydet")->trigger();
        Settle();
    }
    EXPECT_EQ(home.row("WSTATE"), "1");
    EXPECT_EQ(home.row("LGIRIS"), "1") << "unchecking \"Listeden Giriş Yapılamasın\" allows list-grid input";
    // The forms read it so: the list grid of the form now takes input.
    std::unique_ptr<TFStdDev> kisi(TFStdDev::ForTable("KISI"));
    kisi->ensureCreated();
    EXPECT_TRUE(kisi->Settings.listGridInput);
    EXPECT_FALSE(kisi->Settings.maximized());
}

TEST(FormList, RecordPageSwitchKeepsTheRecordPageOfTheForm)
{
    FormListHome home;
    {
        std::unique_ptr<TFStdDev> before(TFStdDev::ForTable("KISI"));
        ShowForm(*before);
        EXPECT_EQ(before->recordPage(), nullptr) << "a plain form without the switch has no record page";
    }
    {
        OpenFormList list;
        auto *keep = list.control<QCheckBox>("cbKAYITSAYFASIAKTIF");
        ASSERT_NE(keep, nullptr);
        EXPECT_EQ(keep->text(), QString::fromUtf8("Kayıt Sayfası Aktif"));
        EXPECT_FALSE(keep->isChecked());
        Click(keep);
        list.form.action("AKaydet")->trigger();
        Settle();
    }
    EXPECT_EQ(home.row("KAYITSAYFASIAKTIF"), "1");
    std::unique_ptr<TFStdDev> after(TFStdDev::ForTable("KISI"));
    ShowForm(*after);
    EXPECT_NE(after->recordPage(), nullptr);
}

TEST(FormList, TheGeneralTabScrollsInsteadOfGrowingTheWindow)
{
    FormListHome home;
    OpenFormList list;
    auto *scroll = list.control<QScrollArea>("GenelScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(list.form.Tabs->widget(0), scroll);
    EXPECT_LT(list.form.minimumSizeHint().height(), 600);
}

}   // namespace
