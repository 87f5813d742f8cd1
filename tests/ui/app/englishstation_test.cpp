#include "consolehome.h"
#include "uitest.h"

#include "ui/config/tfconfig.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/setupdatabase.h"
#include "core/datamodule/sqlroutines.h"
#include "ui/dialogs/qtuserdialogs.h"
#include "ui/grid/datagrid.h"
#include "core/translation/formtranslations.h"
#include "core/translation/tabletranslator.h"
#include "core/security/login.h"
#include "ui/security/tflogin.h"
#include "ui/security/tfuser.h"
#include "ui/security/tfusergrup.h"
#include "ui/security/tfyetkitdev.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/listexporter.h"
#include "ui/stdforms/tfformlist.h"
#include "ui/stdforms/tflog.h"
#include "ui/translation/formharvest.h"
#include "ui/translationlist/tflangsentd.h"
#include "ui/translation/tformml.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {
// The console's home with the English texts of the source tree's LANG/LANGSENT.sql in its setup database.
struct EnglishHome : ConsoleHome {
    EnglishHome() : provided(translator)
    {
        // The file a hotel puts into LANG/ before its first start, loaded as that start loads it.
        QFile::remove(file("LANG/LANGSENT.sql"));
        EXPECT_TRUE(QFile::copy(KARTBAS_LANG_FILE, file("LANG/LANGSENT.sql")));
        QString error;
        EXPECT_TRUE(ImportLangSent(&error)) << error.toStdString();
    }
    ~EnglishHome() { Translation::setCurrentLanguage(QString()); }
    // Whether a form's text has its English row (its own, or the standard form's shared one).
    bool translated(const QString &form, bool standard, const QString &component, int kind)
    {
        QSqlQuery q(dm()->DBSetup->database());
        q.exec("SELECT COUNT(*) FROM LANGSENT INNER JOIN LANGSENTD ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE "
               "LANGCODE='EN' AND TRANSLATION<>'' AND IFNULL(CTYPE,0)="
               + QString::number(kind) + " AND COMPNAME=" + SqlQuote(component)
               + " AND (FORMNAME=" + SqlQuote(TranslationFormKey(form)) + (standard ? " OR FORMNAME='FSTDDEV')" : ")"));
        return q.next() && q.value(0).toInt() > 0;
    }
    TableTranslator translator;
    ScopedService<Translator> provided;
};

// The lists the console's settings menu opens by table (the lock rooms, the key log), with their captions.
const struct {
    const char *table, *caption;
} stationLists[] = {{"KAPIKILITODALAR", "Kapı Kilit Oda Tanimlari"}, {"ANAHTARLOG", "Anahtar Log Kayitlari Listesi"}};

// A text to translate holds a small or a Turkish letter; field names in capitals stay as they are.
bool needsTranslation(const QString &text)
{
    static const QRegularExpression letters(QStringLiteral("[a-zçğıöşüÇĞİÖŞÜ]"));
    return text.contains(letters);
}
}   // namespace

TEST(EnglishStation, EveryNamedTextOfTheStationsFormsHasItsEnglishRow)
{
    EnglishHome home;
    home.showConsole();
    std::vector<std::unique_ptr<TFormML>> forms;
    forms.emplace_back(new TFConfig);
    forms.emplace_back(new TFLog);
    forms.emplace_back(new TFFormList);
    forms.emplace_back(new TFLangSentD);
    forms.emplace_back(new TFLogin);
    forms.emplace_back(new TFUser);
    forms.emplace_back(new TFUserGrup);
    forms.emplace_back(new TFYetkiTDev);
    for (const auto &list : stationLists)
        forms.emplace_back(
            TFStdDev::ForTable(list.table, QString(), QString::fromUtf8(list.caption), nullptr, list.table));
    auto *shared = new TFStdDev;
    shared->setObjectName("FSTDDEV");
    forms.emplace_back(shared);
    QStringList missing;
    const auto check = [&](TFormML *form) {
        for (const HarvestText &t : FormHarvestTexts(form)) {
            if (t.name.isEmpty() || t.name == "mnuRecInfo")
                continue;
            if (needsTranslation(t.text) && !home.translated(form->objectName(), form->isStandardForm(), t.name, 0))
                missing << form->objectName() + "." + t.name + " '" + t.text + "'";
            if (t.hasItems && needsTranslation(t.items)
                && !home.translated(form->objectName(), form->isStandardForm(), t.name, 1))
                missing << form->objectName() + "." + t.name + " items '" + t.items + "'";
        }
    };
    check(home.console.get());
    for (auto &form : forms) {
        if (form.get() != shared && !qobject_cast<TFLogin *>(form.get())) {
            form->show();
            QCoreApplication::processEvents();
        }
        check(form.get());
        form->hide();
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();

    // Signed in as "EN", the console and the messages speak English; data stays as stored.
    Translation::setCurrentLanguage("EN");
    TranslateForm(home.console.get());
    EXPECT_EQ(home.console->windowTitle(), "Korvane Door Card");
    // Every window's title ends in the program's name: in English too.
    EXPECT_EQ(Translate(::Run().applicationTitle), "Korvane Door Card");
    EXPECT_EQ(home.console->findChild<QPushButton *>("SpeedButton1")->text(), "Write Card");
    EXPECT_EQ(home.console->action("AKaydet")->text(), "&Save");
    EXPECT_EQ(home.console->listGrid()->column("ODANO").field.displayCaption(), "Room No");
    home.dialogs().clear();
    ShowInfo("Kart Silindi!");
    ShowInfo("101 Kart Silindi!");
    EXPECT_EQ(home.dialogs().texts("info"), QStringList({"Card erased!", "101 Kart Silindi!"}));
    EXPECT_EQ(Translate("Kart Yazılacak Misafiri Listeden Seçiniz !"),
              "Choose the guest to write a card for from the list!");
    SaveScreenshot(home.console.get(), "console-english");
}

// A rights row is kept under the form's own (Turkish) caption: it holds for an English user too, whose
// forms show English titles.
TEST(EnglishStation, AFormsRightsRowHoldsInEveryLanguage)
{
    EnglishHome home;
    WriteParam("Yetkilendirme", QString::fromUtf8("Güvenlik Sistemi Devrede"), "1");
    // An English clerk in a group of the highest level, whose row for the parameter form denies it.
    home.exec("INSERT INTO [USER] (KODU, ADI, YETKISI, GRUBU, YGRUBU) VALUES ('RESEPSIYON', 'Resepsiyon', 7, '', 1)");
    home.exec("INSERT INTO [USER] (KODU, ADI, SIFRESI, YETKISI, DIL, GRUBU, YGRUBU) "
              "VALUES ('JOHN', 'John', '', 7, 'EN', 'RESEPSIYON', 0)");
    home.exec(QString::fromUtf8("INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, "
                                "RAPOR) VALUES ('RESEPSIYON', 'Konfigürasyon Tablosu', 0, 0, 1, 0, 1, 1, 1, 1, 1)"));
    LoginService login;
    login.prepare();
    ASSERT_TRUE(login.signIn("JOHN", "", "EN").ok);
    ASSERT_EQ(Translation::currentLanguage(), "EN");

    // A form shown by mistake is closed, not waited for.
    bool shown = false;
    WhenModalShown(
        [&](QWidget *w) {
            shown = true;
            w->close();
        },
        20);
    OpenConfigForm(QString());
    QTest::qWait(300);
    EXPECT_FALSE(shown) << "the row denies the list";
    EXPECT_EQ(home.dialogs().texts("info"),
              QStringList({"RESEPSIYON : the group or user with this code has no right: the Configuration Table form "
                           "may not be opened"}));

    // Allowed to list, not to add or delete: the form shows its English title and the row's rights.
    home.exec(QString::fromUtf8("UPDATE USERD SET LISTE=1 WHERE FORM='Konfigürasyon Tablosu'"));
    QString title, enabled;
    WhenModalShown([&](QWidget *w) {
        auto *form = qobject_cast<TFConfig *>(w);
        ASSERT_TRUE(form);
        title = form->windowTitle();
        for (const char *name : {"AEkle", "AYenile", "ASil"})
            if (form->action(name)->isEnabled())
                enabled += QLatin1String(name) + QLatin1Char(' ');
        form->close();
    });
    OpenConfigForm(QString());
    EXPECT_EQ(title, "Configuration Table");
    EXPECT_EQ(enabled, "AYenile ");
    EXPECT_EQ(
        home.scalar(QString::fromUtf8("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FConfig' AND CAPTION='Konfigürasyon "
                                      "Tablosu' AND LBASLIK='Konfigürasyon Tablosu'")),
        "1")
        << "the form's row keeps its own caption";
}

// What an English clerk meets in the settings menu: the user and rights forms, the lock-room and key-log
// lists, the export's notice, and the message boxes with their title and buttons.
TEST(EnglishStation, TheSettingsFormsAndTheBoxesSpeakEnglish)
{
    EnglishHome home;
    LoginService login;
    login.prepare();
    ASSERT_TRUE(login.signIn("S", "", "EN").ok);
    ASSERT_EQ(Translation::currentLanguage(), "EN");

    const auto shown = [](TFStdDev *form) {
        form->show();
        QCoreApplication::processEvents();
        return std::unique_ptr<TFStdDev>(form);
    };
    const auto column = [](TFStdDev &form, const char *field) {
        return form.listGrid()->column(field).field.displayCaption();
    };
    {
        auto users = shown(new TFUser);
        EXPECT_EQ(users->windowTitle(), "User Definitions");
        EXPECT_EQ(users->captionBar()->text(), "User Definitions");
        EXPECT_EQ(column(*users, "KODU"), "Code");
        EXPECT_EQ(column(*users, "GRUBU"), "Rights Group");
        EXPECT_EQ(static_cast<TFUser *>(users.get())->btnGrup->text(), "Group");
    }
    {
        auto groups = shown(new TFUserGrup);
        EXPECT_EQ(groups->windowTitle(), "Group Definitions");
        EXPECT_EQ(column(*groups, "YETKISI"), "Rights Level");
        EXPECT_EQ(static_cast<TFUserGrup *>(groups.get())->btnModuller->text(), "Add All Modules");
    }
    {
        auto rights = shown(new TFYetkiTDev);
        EXPECT_EQ(rights->windowTitle(), "Rights Definition");
        EXPECT_EQ(column(*rights, "FORM"), "Form Name");
        EXPECT_EQ(static_cast<TFYetkiTDev *>(rights.get())->btnKullanicilar->text(), "Add Users");
    }
    const char *english[] = {"Door Lock Room Definitions", "Key Log List"};
    for (int i = 0; i < 2; ++i) {
        auto list =
            shown(TFStdDev::ForTable(stationLists[i].table, QString(), QString::fromUtf8(stationLists[i].caption),
                                     nullptr, stationLists[i].table));
        EXPECT_EQ(list->windowTitle(), english[i]);
        EXPECT_EQ(list->captionBar()->text(), english[i]);

        // The export's notice (no desktop program opens the file here).
        home.dialogs().clear();
        StationListExporter().exportList(*list, list->listGrid(), "text");
        EXPECT_TRUE(home.dialogs().texts("info").value(0).startsWith("File written: "))
            << home.dialogs().texts("info").value(0).toStdString();
    }

    QtUserDialogs qt;
    QString title;
    QStringList buttons;
    WhenModalShown([&](QWidget *box) {
        title = box->windowTitle();
        for (QPushButton *b : box->findChildren<QPushButton *>())
            buttons << b->text();
        box->close();
    });
    qt.askYesNo(Translate(QString::fromUtf8("Program Kapanacaktır ; Emin misiniz ?")));
    buttons.sort();
    EXPECT_EQ(title, "Korvane Door Card");
    EXPECT_EQ(buttons, QStringList({"&Cancel", "&No", "&Yes"}));
}
