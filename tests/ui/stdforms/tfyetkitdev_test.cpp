/*
 * Tests the rights form opened on one form caption. A fixture seeds users and one existing rights
 * row, and confirmation answers are queued before each button click. Results are read back from
 * USERD through rights(), so each check sees what was stored and not only what the grid shows.
 */
#include "stdformtest.h"

#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/security/tfyetkitdev.h"
#include "ui/app/stationforms.h"
#include "ui/stdforms/formopeners.h"
#include "core/stdforms/stdformtexts.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Two USER rows with different YGRUBU values, plus a USERD row on Odalar that a form opened on
// Kişiler must not list.
struct RightsFormHome : StdFormHome {
    RightsFormHome()
    {
        exec("DELETE FROM [USER]");
        exec("INSERT INTO [USER] (KODU, ADI, YGRUBU, YETKISI) VALUES ('ALI', 'Ali', 0, 3), ('RESEPSIYON', "
             "'Resepsiyon', 1, 2)");
        exec("INSERT INTO USERD (KODU, FORM, LISTE) VALUES ('VELI', 'Odalar', 1)");
    }
    // Joins the USERD rows whose FORM starts with the given text as KODU:FORM:flags, separated by
    // '|'. There is one character per right column and '-' for NULL, so 'VELI:Odalar:1--------'
    // means only LISTE is set.
    QString rights(const QString &form)
    {
        return scalar(
            "SELECT group_concat(r, '|') FROM (SELECT KODU || ':' || FORM || ':' || IFNULL(LISTE,'-') || "
            "IFNULL(EKLE,'-') || "
            "IFNULL(YENILE,'-') || IFNULL(SIL,'-') || IFNULL(SEC,'-') || IFNULL(COGALT,'-') || IFNULL(YAZDIR,'-') || "
            "IFNULL(DETAY,'-') || IFNULL(RAPOR,'-') AS r FROM USERD WHERE FORM LIKE '"
            + form + "%' ORDER BY KODU, FORM)");
    }
};

// The caption is set before PrepareStandardForm gets the matching filter, so the list holds only
// that form's rows and a fresh Kişiler form starts empty.
void openFor(TFYetkiTDev &form, const QString &caption)
{
    form.setFormUnderDefinition(caption);
    PrepareStandardForm(form, 0, RightsFormFilter(caption));
    ShowForm(form);
}

}   // namespace

TEST(RightsForm, AddsUsersAndGroupsOnceAndSetsAllRightsOfARow)
{
    RightsFormHome home;
    TFYetkiTDev form;
    openFor(form, QString::fromUtf8("Kişiler"));
    EXPECT_EQ(form.captionBar()->text(), QString::fromUtf8("Kişiler Yetkileri"));
    EXPECT_EQ(form.listGrid()->rowCount(), 0) << "only the form's own rows";

    // Each queued answer is taken by the next confirmation. The second Kullanıcılar click is
    // confirmed too, yet the stored rows show it added nothing.
    home.dialogs().queueAnswer(true);
    form.btnKullanicilar->click();
    EXPECT_EQ(home.dialogs().texts("confirm").value(0),
              QString::fromUtf8("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?"));
    home.dialogs().queueAnswer(true);
    form.btnKullanicilar->click();
    home.dialogs().queueAnswer(true);
    form.btnGruplar->click();
    EXPECT_EQ(home.rights(QString::fromUtf8("Kişiler")),
              QString::fromUtf8("ALI:Kişiler:111111111|RESEPSIYON:Kişiler:111111111"))
        << "the second time adds nothing";
    EXPECT_EQ(form.listGrid()->rowCount(), 2);

    // Grid and dataset are both put on the first row, ALI, so btnAl clears ALI's nine rights and
    // moves on to RESEPSIYON.
    form.listGrid()->setCurrentRow(0);
    form.listDataSet()->MoveTo(0);
    form.btnAl->click();
    EXPECT_EQ(home.rights(QString::fromUtf8("Kişiler")),
              QString::fromUtf8("ALI:Kişiler:000000000|RESEPSIYON:Kişiler:111111111"));
    EXPECT_EQ(form.listDataSet()->RecNo(), 1) << "on to the next row";
    SaveScreenshot(&form, "tfyetkitdev");

    // Declined: nothing is added.
    TFYetkiTDev other;
    openFor(other, "Odalar");
    home.dialogs().queueAnswer(false);
    other.btnKullanicilar->click();
    EXPECT_EQ(home.rights("Odalar"), QString("VELI:Odalar:1--------"));
}

TEST(RightsForm, AnEmptyListAsksForRowsFirst)
{
    RightsFormHome home;
    TFYetkiTDev form;
    openFor(form, "Kasa");
    form.btnVer->click();
    form.btnAl->click();
    EXPECT_EQ(home.dialogs().texts("error"),
              (QStringList{QString::fromUtf8("Önce Grup ve Kullanıcıları Ekleyiniz..."),
                           QString::fromUtf8("Önce Grup ve Kullaıcıları Ekleyiniz...")}));
}

// Below rights level 5 the bulk commands refuse and add nothing, and the user form opens from here no
// more than from the console.
TEST(RightsForm, BulkCommandsNeedARightsAdministrator)
{
    RightsFormHome home;
    RegisterStationForms();
    // Level 1 is below what the error names, so each of the three buttons reports it once and no
    // USERD row is written.
    User().rightsLevel = 1;
    TFYetkiTDev form;
    openFor(form, QString::fromUtf8("Kişiler"));
    home.dialogs().queueAnswer(true);
    form.btnKullanicilar->click();
    home.dialogs().queueAnswer(true);
    form.btnGruplar->click();
    form.btnKullaniciTanimlari->click();
    const QString lowLevel = QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır");
    EXPECT_EQ(home.dialogs().texts("error"), QStringList({lowLevel, lowLevel, lowLevel}));
    EXPECT_EQ(home.rights(QString::fromUtf8("Kişiler")), "");
}
