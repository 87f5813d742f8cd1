/*
 * Tests TFDYSec, the database dialog with a file page and a server page. A global test environment
 * creates the QApplication once. DialogHome adds a second database file beside the test home's.
 * The home's dialogs() object records message boxes and answers confirmations from a queue, so
 * tests check the texts by kind ("error", "confirm", "info") without real boxes appearing. The
 * tests cover the initial page and file list, the server page's checks, Select and Create on the
 * file page, and a start that needs the dialog and ends after it.
 */
#include "core/services/services.h"
#include "testhome.h"

#include "ui/connection/tfdysec.h"
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/embeddeddatabase.h"
#include "core/util/inifile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

class WidgetsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Created only when no application exists. argc and argv are static because QApplication
        // keeps references to them for as long as it lives.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "kartbas-ui-tests";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};
// Registered during static initialisation so gtest runs SetUp before any test; gtest takes
// ownership of the environment.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

// Reloads Database.Ini from disk on each call, so it shows what the dialog wrote; "<missing>"
// tells an absent key apart from an empty value.
QString iniValue(const TestHome &home, const QString &section, const QString &key)
{
    IniFile ini(home.file(QStringLiteral("Database.Ini")));
    ini.load();
    return ini.value(section, key, QStringLiteral("<missing>"));
}

// Saves a screenshot only when KARTBAS_SCREENSHOT_DIR is set; otherwise it does nothing.
void grab(QWidget &w, const QString &name)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("KARTBAS_SCREENSHOT_DIR"));
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A home on the embedded database with a second database file beside it.
struct DialogHome {
    TestHome home;
    DialogHome()
    {
        // The second file gives the list two entries. The recorded dialogs are cleared so that
        // later checks see only the dialog's own messages.
        EXPECT_TRUE(CreateEmbeddedDatabase(home.file(QStringLiteral("DB/OTHER.sqlite")), true, nullptr));
        home.dialogs().clear();
    }
};

}   // namespace

TEST(TFDYSec, ShowsBothPagesOnTheFileKind)
{
    DialogHome h;
    TFDYSec dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Database Operations"));
    EXPECT_TRUE(dialog.rbAccess->isChecked());
    EXPECT_EQ(dialog.pages->currentIndex(), 0);
    QStringList files;
    for (int i = 0; i < dialog.lbFiles->count(); ++i)
        files << dialog.lbFiles->item(i)->text();
    // Both files in the DB folder are listed, and the file in use is the current item.
    EXPECT_EQ(files, (QStringList{QStringLiteral("KORVANE.sqlite"), QStringLiteral("OTHER.sqlite")}));
    EXPECT_EQ(dialog.lbFiles->currentItem()->text(), QStringLiteral("KORVANE.sqlite"));
    EXPECT_EQ(dialog.btnShowDBs->text(), QStringLiteral("Show &DBs "));
    EXPECT_EQ(dialog.btnSelect->text(), QStringLiteral("&Select"));
    EXPECT_EQ(dialog.btnCreate->text(), QStringLiteral("Create"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(dialog.ePassword->echoMode(), QLineEdit::Password);
    dialog.rbSqlServer->setChecked(true);
    // Checking the server radio button switches the stacked pages to index 1.
    EXPECT_EQ(dialog.pages->currentIndex(), 1);
    grab(dialog, QStringLiteral("tfdysec-sqlserver"));
    // Nothing asked so far: the file kind does not list a server's databases on showing.
    EXPECT_TRUE(h.home.dialogs().messages().isEmpty())
        << h.home.dialogs().messages().join(QLatin1Char('|')).toStdString();
}

// A home on the server kind without a server (a first start): the dialog opens without a word, on the
// SQL Server page, for the person to fill in.
TEST(TFDYSec, OpensQuietlyWithoutAServer)
{
    DialogHome h;
    IniFile ini(h.home.file(QStringLiteral("Database.Ini")));
    ini.load();
    // The server kind with an empty server name is what a first start looks like.
    ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QString());
    ASSERT_TRUE(ini.save());
    h.home.dialogs().clear();
    TFDYSec dialog;
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.rbSqlServer->isChecked());
    EXPECT_EQ(dialog.pages->currentIndex(), 1);
    EXPECT_TRUE(h.home.dialogs().messages().isEmpty())
        << h.home.dialogs().messages().join(QLatin1Char('|')).toStdString();
}

// The checks of the SQL Server page: each message, and the dialog stays open.
TEST(TFDYSec, SqlServerPageChecks)
{
    DialogHome h;
    TFDYSec dialog;
    dialog.show();
    dialog.rbSqlServer->setChecked(true);
    dialog.eServer->clear();
    dialog.eUser->clear();

    // button is a pointer to a TFDYSec member, so one loop can click either button on the same
    // dialog.
    struct Step {
        const char *server, *login;
        QPushButton *TFDYSec::*button;
        const char *message;
    };
    const Step steps[] = {
        {"", "", &TFDYSec::btnShowDBs, "Please Enter Server Name or IP Address"},
        {"SRV", "", &TFDYSec::btnShowDBs, "Please Enter SQL User Name and Password"},
        {"", "SA", &TFDYSec::btnSelect, "Please Enter The Server Name First"},
        {"SRV", "", &TFDYSec::btnSelect, "Please Enter The SQL User Name First"},
        {"SRV", "SA", &TFDYSec::btnSelect, "Please List The Databases And Select One First"},
    };
    for (const Step &s : steps) {
        h.home.dialogs().clear();
        dialog.eServer->setText(QString::fromUtf8(s.server));
        dialog.eUser->setText(QString::fromUtf8(s.login));
        (dialog.*(s.button))->click();
        // Each step must bring exactly the one listed error and leave the dialog open.
        EXPECT_EQ(h.home.dialogs().texts(QStringLiteral("error")), QStringList{QString::fromUtf8(s.message)})
            << s.message;
        EXPECT_TRUE(dialog.isVisible()) << s.message;
    }
    // Enter in the server box lists the databases too.
    h.home.dialogs().clear();
    dialog.eServer->clear();
    // Emits the box's returnPressed signal directly, as Enter in the box would.
    QMetaObject::invokeMethod(dialog.eServer, "returnPressed");
    EXPECT_EQ(h.home.dialogs().texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Please Enter Server Name or IP Address")});
    // Nothing was written.
    EXPECT_EQ(iniValue(h.home, QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), QStringLiteral("0"));
}

// "Select" on the file page writes the kind and the file; the next start opens that file.
TEST(TFDYSec, SelectOnTheFilePage)
{
    DialogHome h;
    {
        TFDYSec dialog;
        dialog.show();
        dialog.lbFiles->setCurrentRow(1);
        // The queued false answers the confirmation with no: the dialog stays open and the file
        // setting keeps the current file.
        h.home.dialogs().queueAnswer(false);   // not sure: nothing happens
        dialog.btnSelect->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(iniValue(h.home, QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")),
                  QStringLiteral("DB/KORVANE.sqlite"));

        // Answered yes this time. The dialog closes with Rejected even though a file was chosen,
        // and the caller learns of the change from the ini instead.
        h.home.dialogs().queueAnswer(true);
        dialog.btnSelect->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        const QStringList confirms = h.home.dialogs().texts(QStringLiteral("confirm"));
        // Two confirmations in all, one for each click on Select.
        ASSERT_EQ(confirms.size(), 2);
        // The dialog speaks one language: its own.
        EXPECT_EQ(confirms.at(1),
                  QStringLiteral("Default Database At Start-Up : OTHER.sqlite\r"
                                 "All Users Will Work In This Database When They Sign In Again ! Are You Sure ?"));
        // The station says what comes next instead of asking for a sign-in.
        EXPECT_EQ(
            h.home.dialogs().texts(QStringLiteral("info")),
            QStringList{QStringLiteral("The station closes now. Start it again to work with the chosen database.")});
    }
    // After the dialog is gone, the kind is still the file kind, the file setting names the chosen
    // file and the open connection is already on it.
    EXPECT_EQ(iniValue(h.home, QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), QStringLiteral("0"));
    EXPECT_EQ(iniValue(h.home, QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")),
              QStringLiteral("DB/OTHER.sqlite"));
    EXPECT_EQ(CurrentDatabaseName(), QStringLiteral("OTHER.sqlite"));
    EXPECT_TRUE(h.home.dm()->DB->Connected());

    // A fresh start reads the ini again and must open the chosen file, whose RES table has rows.
    h.home.stop();
    ASSERT_TRUE(h.home.start());
    EXPECT_EQ(CurrentDatabaseName(), QStringLiteral("OTHER.sqlite"));
    EXPECT_EQ(h.home.scalar(QStringLiteral("SELECT COUNT(*) FROM RES")) != QStringLiteral("0"), true);
}

// "Create" on the file page makes a database file from the creation script.
TEST(TFDYSec, CreateOnTheFilePage)
{
    DialogHome h;
    TFDYSec dialog;
    dialog.show();
    struct Refusal {
        const char *name;
        const char *message;
        const char *boxAfter;
    };
    // boxAfter is the text expected in the name box after the refusal: names matching an existing
    // file, whatever their case and with or without the extension, clear the box, while other
    // refusals keep the text.
    const Refusal refusals[] = {
        {"  ", "Please Enter New Database Name", "  "},
        {"korvane", "Please Enter A Different Database Name", ""},   // the box is cleared
        {"other.SQLITE", "Please Enter A Different Database Name", ""},
        {"../evil", "The Name Must Not Contain Blanks Or Punctuation", "../evil"},
        {"İKİ KELİME", "The Name Must Not Contain Blanks Or Punctuation", "İKİ KELİME"},
    };
    for (const Refusal &r : refusals) {
        h.home.dialogs().clear();
        dialog.eNewName->setText(QString::fromUtf8(r.name));
        dialog.btnCreate->click();
        EXPECT_EQ(h.home.dialogs().texts(QStringLiteral("error")), QStringList{QString::fromUtf8(r.message)}) << r.name;
        EXPECT_EQ(dialog.eNewName->text(), QString::fromUtf8(r.boxAfter)) << r.name;
        EXPECT_TRUE(dialog.isVisible());
    }
    // The name with a path in it created no file outside the database folder.
    EXPECT_FALSE(QFileInfo::exists(h.home.path() + QStringLiteral("evil.sqlite")));

    h.home.dialogs().clear();
    // The queued yes answers the question whether the new database becomes the default.
    h.home.dialogs().queueAnswer(true);   // the new database is the default
    dialog.eNewName->setText(QStringLiteral("YENIOTEL"));
    dialog.btnCreate->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(h.home.dialogs().texts(QStringLiteral("confirm")),
              QStringList{QStringLiteral("Make New Database Default For All Users ?")});
    EXPECT_EQ(
        h.home.dialogs().texts(QStringLiteral("info")),
        QStringList({QStringLiteral("YENIOTEL Named Database Successfully Created."),
                     QStringLiteral("The station closes now. Start it again to work with the chosen database.")}));
    EXPECT_TRUE(QFileInfo(h.home.file(QStringLiteral("DB/YENIOTEL.sqlite"))).isFile());
    EXPECT_EQ(iniValue(h.home, QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")),
              QStringLiteral("DB/YENIOTEL.sqlite"));
    EXPECT_EQ(CurrentDatabaseName(), QStringLiteral("YENIOTEL.sqlite"));
    // The new file is built with the creation script's rows, checked here by one CONFIG key.
    EXPECT_EQ(h.home.scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Güvenlik Sistemi Devrede'")),
              QStringLiteral("1"));
}

// A start that needs the dialog: the dialog opens modally, and the start ends after it whatever is
// pressed; a file chosen there is what the next start opens.
TEST(TFDYSec, StartEndsAfterTheDialog)
{
    DialogHome h;
    h.home.stop();
    IniFile ini(h.home.file(QStringLiteral("Database.Ini")));
    ini.load();
    // Points the file setting at a file that does not exist, so loading has to fall back on the
    // selection dialog.
    ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\YOK.MDB"));
    ASSERT_TRUE(ini.save());

    int shown = 0;
    bool pickOther = false;
    // Stands in for the selection-dialog service: run() calls show, which builds and executes a
    // real TFDYSec.
    struct Selection : DatabaseSelectionDialog {
        std::function<void()> show;
        void run() override { show(); }
    } selection;
    // Installs selection as the DatabaseSelectionDialog service for the rest of this test's scope.
    ScopedService<DatabaseSelectionDialog> provided(selection);
    selection.show = [&] {
        TFDYSec dialog;
        // A zero-delay timer fires once exec's event loop is running, so the clicks reach the
        // dialog while it is shown modally.
        QTimer::singleShot(0, &dialog, [&] {
            ++shown;
            EXPECT_TRUE(dialog.isVisible());
            if (pickOther) {
                dialog.lbFiles->setCurrentRow(1);
                h.home.dialogs().queueAnswer(true);
                dialog.btnSelect->click();
            } else {
                dialog.btnCancel->click();
            }
        });
        // Both Cancel and a confirmed Select end the dialog with Rejected.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    };

    // First load cancels, second picks the other file. Each Load must return false with an empty
    // error, because the start ends after the dialog instead of failing.
    for (bool pick : {false, true}) {
        pickOther = pick;
        TFSDM dm;
        QString error;
        EXPECT_FALSE(dm.Load(&error));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The dialog was shown once per load.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(iniValue(h.home, QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")),
              QStringLiteral("DB/OTHER.sqlite"));
    // The setting written by the second load lets a normal start succeed on the other file.
    ASSERT_TRUE(h.home.start());
    EXPECT_EQ(CurrentDatabaseName(), QStringLiteral("OTHER.sqlite"));
}
