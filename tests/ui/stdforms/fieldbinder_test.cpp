// Record-page controls bound to the list dataset: the change that starts an edit is the person's.
#include "stdformtest.h"

#include "core/dataset/tddset.h"

#include <QLineEdit>
#include <QTest>

namespace {

TEST(FieldBinder, TheKeyThatStartsAnAutoEditIsKept)
{
    StdFormHome home;
    home.makePeople(2);
    // A form opened on its record page edits as soon as something is typed.
    PersonForm form;
    form.StartPage = TFStdDev::RecordPage;
    ShowForm(form);
    ASSERT_TRUE(form.dsDBGAutoEdit());
    ASSERT_EQ(form.listDataSet()->state(), TDDSet::State::Browse);
    form.EdAd->setFocus();
    form.EdAd->selectAll();
    QTest::keyClicks(form.EdAd, "Zeynep");
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Edit);
    EXPECT_EQ(form.EdAd->text(), "Zeynep");
    EXPECT_EQ(form.listDataSet()->AsString("AD"), "Zeynep");
    EXPECT_EQ(form.EdSoyad->text(), "Soyad1") << "the other controls still show the record";
}

}   // namespace
