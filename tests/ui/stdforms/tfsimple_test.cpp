/*
 * Tests the simple dialog base through SampleDialog, which puts a plain edit, an edit bound to the
 * field ADI and a grid on Panel3. SimpleHome signs in a RESEPSIYON user at rights level 1 and
 * resets the user on destruction. rightsOn turns on both the security system and the per-dialog
 * rights. The cases cover layout and texts, how a USERD row or the level locks saving and data
 * controls, Enter handling, form-name recording, the help window with its notes, and stored
 * scripts around show and close.
 */
#include "testhome.h"
#include "uitest.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/stdforms/helpfiles.h"
#include "ui/stdforms/tfhelp.h"
#include "ui/stdforms/tfsimple.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A dialog with an edit box, a data-bound edit box and a grid.
class SampleDialog : public TFSimple
{
public:
    SampleDialog()
    {
        setObjectName("FOrnek");
        setWindowTitle(QStringLiteral("Örnek Ayarlar"));
        auto *l = new QVBoxLayout(Panel3);
        first = new QLineEdit(Panel3);
        first->setObjectName("first");
        bound = new QLineEdit(Panel3);
        bound->setObjectName("bound");
        // The dataField property is what makes this edit a data control. The rights test expects
        // it disabled while first, which has none, stays enabled.
        bound->setProperty("dataField", "ADI");
        grid = new QTableWidget(2, 2, Panel3);
        l->addWidget(first);
        l->addWidget(bound);
        l->addWidget(grid);
    }
    QLineEdit *first, *bound;
    QTableWidget *grid;
};

struct SimpleHome : TestHome {
    SimpleHome()
    {
        EnsureApplication();
        User().groupCode = "RESEPSIYON";
        User().rightsLevel = 1;
    }
    // Restores default user values so group and level never leak into the next test.
    ~SimpleHome() { User() = UserValues(); }
    void rightsOn()
    {
        WriteParam("Yetkilendirme", QStringLiteral("Güvenlik Sistemi Devrede"), "1");
        WriteParam("Sipmle Formlar", "Yetkilendirme", "1");
    }
};
}   // namespace

TEST(TFSimple, LayoutAndTexts)
{
    SimpleHome home;
    SampleDialog d;
    d.show();
    EXPECT_EQ(d.BtnPost->text(), "&Kaydet");
    EXPECT_EQ(d.BtnVazgec->text(), QStringLiteral("&Vazgeç"));
    EXPECT_EQ(d.SBHelp->text(), "&Help");
    EXPECT_TRUE(d.btnStartDesign->isHidden());
    EXPECT_EQ(d.CaptionLabel->text(), QStringLiteral("Örnek Ayarlar"));
    EXPECT_TRUE(d.CaptionLabel->font().bold());
    // The help button's rectangle, moved from Panel2 into dialog coordinates, must not meet the
    // dialog's own rectangle.
    EXPECT_FALSE(d.rect().intersects(d.SBHelp->geometry().translated(d.Panel2->pos())))
        << "the help button lies outside the visible area";
    EXPECT_TRUE(d.BtnPost->isEnabled());
    QSignalSpy accepted(&d, &QDialog::accepted);
    d.BtnPost->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    SaveScreenshot(&d, "tfsimple");
}

TEST(TFSimple, RightsRowWithoutEkleDisablesSaveAndDataControls)
{
    SimpleHome home;
    home.rightsOn();
    // A USERD row for the group and this dialog's caption with EKLE 0. Level 7 is set so that the
    // row, not the level, decides.
    home.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE) VALUES ('RESEPSIYON','Örnek Ayarlar',1,0)"));
    User().rightsLevel = 7;
    SampleDialog d;
    d.show();
    EXPECT_FALSE(d.BtnPost->isEnabled());
    EXPECT_FALSE(d.bound->isEnabled());
    EXPECT_TRUE(d.first->isEnabled()) << "a control bound to no field is not a data control";
    EXPECT_EQ(d.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(d.BtnVazgec->isEnabled());
}

TEST(TFSimple, WithoutARowTheLevelDecides)
{
    // With no USERD row the level decides: level 0 locks saving and the bound edit, level 1 allows
    // both.
    for (int level : {0, 1}) {
        SimpleHome home;
        home.rightsOn();
        User().rightsLevel = level;
        SampleDialog d;
        d.show();
        EXPECT_EQ(d.BtnPost->isEnabled(), level > 0) << level;
        EXPECT_EQ(d.bound->isEnabled(), level > 0) << level;
    }
    // Per-dialog rights off: level 0 may save.
    SimpleHome home;
    // Only the security system is on, not the per-dialog rights, so even level 0 may save.
    WriteParam("Yetkilendirme", QStringLiteral("Güvenlik Sistemi Devrede"), "1");
    User().rightsLevel = 0;
    SampleDialog d;
    d.show();
    EXPECT_TRUE(d.BtnPost->isEnabled());
}

TEST(TFSimple, EnterMovesOnExceptInAGrid)
{
    SimpleHome home;
    SampleDialog d;
    d.show();
    d.activateWindow();
    d.first->setFocus();
    // Return in a plain edit moves focus to the next control; in the grid it stays in the grid and
    // the dialog stays open.
    QTest::keyClick(d.first, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.bound);
    d.grid->setFocus();
    d.grid->setCurrentCell(0, 0);
    QTest::keyClick(d.grid, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.grid);
    EXPECT_TRUE(d.isVisible()) << "Enter does not close the dialog";
}

TEST(TFSimple, FormNameRecording)
{
    SimpleHome home;
    // With the recording mode set to 1, showing the dialog writes its caption followed by CRLF to
    // Users.Cfg in the home.
    WriteParam("Sistem", QStringLiteral("Form Adı Kaydet Modu"), "1");
    SampleDialog d;
    d.show();
    QFile f(home.file("Users.Cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("Örnek Ayarlar\r\n"));
}

TEST(TFHelp, LoadsHelpAndNotesAndAsksBeforeKeepingChangedNotes)
{
    SimpleHome home;
    // Help files are keyed by the dialog's object name FOrnek, so the text is found when d.help()
    // builds the window.
    HelpFiles files("FOrnek");
    files.writeHelp(QStringLiteral("Yardım metni"));
    SampleDialog d;
    TFHelp *help = d.help();
    help->show();
    EXPECT_EQ(help->windowTitle(), "Help");
    EXPECT_EQ(help->HelpText->toPlainText(), QStringLiteral("Yardım metni"));
    EXPECT_TRUE(help->HelpText->isReadOnly());
    EXPECT_EQ(help->Notes->toPlainText(), "");
    EXPECT_EQ(help->Pages->currentIndex(), 0);

    help->Notes->insertPlainText("benim notum");   // as typed
    // No to the keep-notes question: closeWithNotes returns false, the window stays and no notes
    // file is written.
    home.dialogs().queueAnswer(false);
    EXPECT_FALSE(help->closeWithNotes());
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(QFile::exists(files.notesPath())) << "nothing saved";
    EXPECT_EQ(
        home.dialogs().texts("confirm"),
        QStringList({QStringLiteral("Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")}));

    home.dialogs().queueAnswer(true);
    EXPECT_TRUE(help->closeWithNotes());
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(files.readNotes(), "benim notum");

    // Saving both after making the help writable; Esc closes without saving.
    help->show();
    // makeWritable lifts read-only on the help text, and saveBoth writes it after a yes. Esc then
    // closes without keeping the note typed afterwards, so the notes file still holds the earlier
    // text.
    help->makeWritable();
    EXPECT_FALSE(help->HelpText->isReadOnly());
    help->HelpText->setPlainText("yeni yardım");
    home.dialogs().queueAnswer(true);
    help->saveBoth();
    EXPECT_EQ(files.readHelp(), QStringLiteral("yeni yardım"));
    help->Notes->insertPlainText("kaybolacak");
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(files.readNotes(), "benim notum");
}

TEST(TFSimple, StoredScriptRunsBeforeShowAndBeforeClose)
{
    SimpleHome home;
    // A FSCRIPT row for FOrnek with a before-show and a before-close routine; quotes inside the
    // SQL string are doubled. The before-close routine creates table KAPANDI, which sqlite_master
    // shows afterwards.
    home.exec(QStringLiteral(
        "INSERT INTO FORMLAR (FORMADI, FSCRIPT) VALUES ('FOrnek', "
        "'procedure onFormBeforeShow; begin first.Text := ''Oda 101''; BtnPost.Caption := ''&Tamam''; end;\n"
        "procedure onFormBeforeClose; begin FSDM.DB.Execute(''CREATE TABLE KAPANDI (A INT)''); end;')"));
    {
        SampleDialog d;
        d.show();
        EXPECT_EQ(d.first->text(), QStringLiteral("Oda 101"));
        EXPECT_EQ(d.BtnPost->text(), QStringLiteral("&Tamam"));
        d.BtnVazgec->click();
    }
    EXPECT_EQ(SqlLookup(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='KAPANDI'")), QStringLiteral("1"))
        << "the before-close routine ran";

    // With design switched off for the station the dialog runs no script.
    WriteParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("0"));
    SampleDialog d;
    d.show();
    EXPECT_TRUE(d.first->text().isEmpty());
}
