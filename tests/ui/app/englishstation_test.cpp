#include "consolehome.h"
#include "uitest.h"

#include "config/tfconfig.h"
#include "database/tkorvanedb.h"
#include "datamodule/paramstore.h"
#include "datamodule/runvalues.h"
#include "datamodule/setupdatabase.h"
#include "datamodule/sqlroutines.h"
#include "language/formtranslations.h"
#include "language/tabletranslator.h"
#include "security/login.h"
#include "security/tflogin.h"
#include "stdforms/formopeners.h"
#include "stdforms/tfformlist.h"
#include "stdforms/tflog.h"
#include "translation/formharvest.h"
#include "translation/tflangsentd.h"
#include "translation/tformml.h"

#include <QAction>
#include <QFile>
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
