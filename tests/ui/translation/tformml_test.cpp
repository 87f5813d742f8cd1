/*
 * Tests TFormML, the base of the station's dialogs, with a sample dialog. Rows are stored under
 * FORNEK while the dialog's object name is FOrnek. TranslateForm maps component names to texts:
 * CTYPE 0 replaces one caption, and CTYPE 1 splits a comma list over item lists such as radio
 * buttons, combo items and tabs. Other tests cover translation once per showing, editing a label's
 * text or translation by double click, and opening the translation table with Ctrl+Alt+L.
 * Translation::currentLanguage is process-wide and is reset at the end of each test that sets it.
 */
#include "testhome.h"
#include "uitest.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "ui/security/tflogin.h"
#include "ui/stdforms/formregistry.h"
#include "ui/translationlist/formtranslation.h"
#include "ui/translationlist/tflangsentd.h"
#include "ui/translation/tformml.h"
#include "core/services/translate.h"

#include <QTest>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// A dialog of the kind the station builds: a label, a radio group, a combo box, tabs and a button.
class SampleDialog : public TFormML
{
public:
    SampleDialog()
    {
        setObjectName("FOrnek");
        setWindowTitle("Örnek");
        auto *layout = new QVBoxLayout(this);
        label = new QLabel("Oda No", this);
        label->setObjectName("Label1");
        layout->addWidget(label);
        group = new QGroupBox("Tip", this);
        group->setObjectName("RGTip");
        auto *g = new QVBoxLayout(group);
        for (const char *t : {"Bir", "İki", "Üç"})
            g->addWidget(new QRadioButton(QString::fromUtf8(t), group));
        layout->addWidget(group);
        combo = new QComboBox(this);
        combo->setObjectName("CBTur");
        combo->addItems({"Bir", "İki", "Üç"});
        combo->setCurrentIndex(2);
        layout->addWidget(combo);
        tabs = new QTabWidget(this);
        tabs->setObjectName("Tabs");
        for (const char *t : {"Genel", "Kodlar", "Detay"})
            tabs->addTab(new QWidget(tabs), QString::fromUtf8(t));
        layout->addWidget(tabs);
        button = new QPushButton("Tamam", this);
        button->setObjectName("BtnTamam");
        layout->addWidget(button);
    }
    QLabel *label;
    QGroupBox *group;
    QComboBox *combo;
    QTabWidget *tabs;
    QPushButton *button;
    // Returns the radio texts in child order, which here is the order they were added.
    QStringList radios() const
    {
        QStringList out;
        for (QRadioButton *b : group->findChildren<QRadioButton *>())
            out << b->text();
        return out;
    }
};

// ASSERT_TRUE in a void helper returns from the helper only. The calling test still records the
// failure.
void setupExec(TestHome &home, const QString &sql)
{
    QSqlQuery q(home.dm()->DBSetup->database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Writes a LANGSENT row and its LANGSENTD row under the same id. The texts are put into the SQL
// between single quotes, so none may contain a quote.
void addRow(TestHome &home, int id, const QString &form, const QString &comp, const QString &turkish,
            const QString &language, const QString &translation, int kind)
{
    setupExec(home, QString("INSERT INTO LANGSENT VALUES (%1,'%2','%3','%4')").arg(id).arg(form, comp, turkish));
    setupExec(home,
              QString("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (%1,'%2','%3',%4)")
                  .arg(id)
                  .arg(language, translation)
                  .arg(kind));
}
}   // namespace

TEST(TranslateForm, ByComponentNameWithItemListsKeepingTheSelection)
{
    TestHome home;
    addRow(home, 1, "FORNEK", "FOrnek", "Örnek", "EN", "Sample", 0);
    addRow(home, 2, "FORNEK", "Label1", "Oda No", "EN", "Room No", 0);
    // Two parts on three radios: the first two are replaced and 'Üç' stays.
    addRow(home, 3, "FORNEK", "RGTip", "Bir,İki,Üç", "EN", "One,Two", 1);   // 2 parts on 3 items
    // Four parts on three combo items: the extra part is dropped, the count stays 3, and the
    // selected index 2 survives the item change.
    addRow(home, 4, "FORNEK", "CBTur", "Bir,İki,Üç", "EN", "One,Two,Three,Four", 1);   // 4 parts on 3 items
    addRow(home, 5, "FORNEK", "Tabs", "Genel,Kodlar,Detay", "EN", "General,Codes,Detail", 1);
    addRow(home, 6, "FORNEK", "BtnTamam", "Tamam", "EN", "", 0);   // not translated yet
    addRow(home, 7, "FSTDDEV", "Label1", "Oda No", "EN", "Shared", 0);   // a dialog takes none of these
    addRow(home, 8, "FORNEK", "NoSuchThing", "X", "EN", "Y", 0);
    // The same component has a CTYPE 1 row for its items and a CTYPE 0 row for its own title, and
    // both apply.
    addRow(home, 9, "FORNEK", "RGTip", "Tip", "EN", "Kind", 0);   // the group's own caption

    SampleDialog d;
    TranslateForm(&d, "EN");
    EXPECT_EQ(d.windowTitle(), "Sample");
    EXPECT_EQ(d.label->text(), "Room No");
    EXPECT_EQ(d.radios(), QStringList({"One", "Two", "Üç"}));
    EXPECT_EQ(d.group->title(), "Kind");
    EXPECT_EQ(d.combo->itemText(0), "One");
    EXPECT_EQ(d.combo->itemText(2), "Three");
    EXPECT_EQ(d.combo->count(), 3);
    EXPECT_EQ(d.combo->currentIndex(), 2);
    EXPECT_EQ(d.tabs->tabText(1), "Codes");
    // An empty translation leaves the Turkish text in place.
    EXPECT_EQ(d.button->text(), "Tamam");

    // A language without rows leaves everything as it is.
    TranslateForm(&d, "de");
    EXPECT_EQ(d.label->text(), "Room No");
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('|').toStdString();
}

TEST(TranslateForm, OncePerShowingAndNotAtConstruction)
{
    TestHome home;
    Translation::setCurrentLanguage("EN");
    addRow(home, 2, "FORNEK", "Label1", "Oda No", "EN", "Room No", 0);
    int statements = 0;
    // Counts every statement run through DBSetup, showing how many queries a showing costs.
    home.dm()->DBSetup->OnWillExecute = [&statements](TKorvaneDB &, const QString &) { ++statements; };
    {
        SampleDialog d;
        EXPECT_EQ(statements, 0);
        EXPECT_EQ(d.label->text(), "Oda No");
        d.show();
        QApplication::processEvents();
        // One showing reads all the rows it needs in a single statement.
        EXPECT_EQ(statements, 1);
        EXPECT_EQ(d.label->text(), "Room No");
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(statements, 1) << "still the same showing";
        d.hide();
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(statements, 2);
    }
    // The hook is cleared before statements, which it captures by reference, goes away with the
    // test's scope.
    home.dm()->DBSetup->OnWillExecute = nullptr;
    Translation::setCurrentLanguage(QString());
}

namespace {
void doubleClick(QWidget *w)
{
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}
QString setupValue(TestHome &home, const QString &sql)
{
    QSqlQuery q(home.dm()->DBSetup->database());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString("<none>");
}
}   // namespace

TEST(EditLabelTranslation, TranslationModeStoresTheLabelsRowAndShowsIt)
{
    TestHome home;
    Translation::setCurrentLanguage("EN");
    SampleDialog d;
    d.show();
    QApplication::processEvents();

    // The queued text answers the input prompt opened by the double click. In an English session
    // the prompt edits the translation and shows the label's Turkish text.
    home.dialogs().queueAnswer(QString("Room Number"));
    doubleClick(d.label);
    EXPECT_EQ(d.label->text(), "Room Number");
    ASSERT_FALSE(home.dialogs().shown().isEmpty());
    EXPECT_EQ(home.dialogs().shown().last().caption, "EN Translation");
    EXPECT_EQ(home.dialogs().shown().last().text, "Oda No") << "the prompt is the label's text";

    // Changed again: the same row; cancelled or unchanged: nothing.
    home.dialogs().queueAnswer(QString("Room"));
    doubleClick(d.label);
    // An empty QVariant answers as a cancel. Resending the same text stores nothing, so one row
    // remains, holding the last change.
    home.dialogs().queueAnswer(QVariant());
    doubleClick(d.label);
    home.dialogs().queueAnswer(QString("Room"));
    doubleClick(d.label);
    EXPECT_EQ(setupValue(home,
                         "SELECT group_concat(FORMNAME||'/'||COMPNAME||'/'||LANGSENT||'='||TRANSLATION) FROM "
                         "LANGSENT INNER JOIN LANGSENTD ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID"),
              "FORNEK/Label1/Oda No=Room");
    // The next showing reads it from the table.
    d.label->setText("Oda No");
    d.hide();
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.label->text(), "Room");
    Translation::setCurrentLanguage(QString());
}

TEST(EditLabelTranslation, LabelTextModeWritesTheFormsLabels)
{
    TestHome home;
    QSqlQuery q(home.dm()->DB->database());
    // FORMLAR lives in the DB connection, not DBSetup. XLabel1 ends in 'Label1', so it checks that
    // only the exact entry is rewritten.
    ASSERT_TRUE(q.exec("INSERT INTO FORMLAR (FORMADI, ETIKETLER) VALUES ('FOrnek','XLabel1=Kat;Label1=Eski;')"));
    const auto labels = [&] {
        QSqlQuery r(home.dm()->DB->database());
        r.exec("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FOrnek'");
        return r.next() ? r.value(0).toString() : QString();
    };
    SampleDialog d;
    d.show();
    QApplication::processEvents();
    // A Turkish session; then an English one with the option off.
    for (const char *language : {"", "EN"}) {
        Translation::setCurrentLanguage(language);
        // With this option at 0, an English session edits the label text like a Turkish one.
        if (QString(language) == "EN")
            WriteParam("Language", "Etikete DblClick Ile Translation Gir", "0");
        home.dialogs().queueAnswer(QString("Oda Numarası ") + language);
        doubleClick(d.label);
        EXPECT_EQ(d.label->text(), QString("Oda Numarası ") + language);
        EXPECT_EQ(home.dialogs().shown().last().caption, "Yeni Etiket");
        // For the Turkish pass the language is empty, so the stored entry keeps the trailing
        // space, as in 'Label1=Oda Numarası ;'.
        EXPECT_EQ(labels(), QString("XLabel1=Kat;Label1=Oda Numarası %1;").arg(language));
    }
    // A text that would break the entries apart is refused; an empty one changes nothing.
    home.dialogs().queueAnswer(QString("a;b"));
    doubleClick(d.label);
    home.dialogs().queueAnswer(QString());
    doubleClick(d.label);
    EXPECT_EQ(labels(), "XLabel1=Kat;Label1=Oda Numarası EN;");
    EXPECT_EQ(d.label->text(), "Oda Numarası EN");
    EXPECT_EQ(home.dialogs().texts("error").size(), 1);
    // Label edits never write translation rows.
    EXPECT_EQ(setupValue(home, "SELECT COUNT(*) FROM LANGSENT"), "0");
    Translation::setCurrentLanguage(QString());
}

TEST(TFormML, CtrlAltLOnKeyUpOpensTheTranslationTable)
{
    TestHome home;
    // The registry outlives a single test, so the factory is added only when no earlier test has
    // added it.
    if (!FormClassRegistry::instance().contains("TFLangSentD"))
        FormClassRegistry::instance().add("TFLangSentD", [](QWidget *parent) { return new TFLangSentD(parent); });
    // The table comes from the station's translation list.
    StationFormTranslation translation;
    ScopedService<FormTranslation> provided(translation);
    Translation::setCurrentLanguage("EN");
    // Runs once for the sample dialog and once for the login form, as two TFormML kinds.
    for (const char *which : {"dialog", "login"}) {
        std::unique_ptr<TFormML> form;
        if (QString(which) == "dialog")
            form = std::make_unique<SampleDialog>();
        else
            form = std::make_unique<TFLogin>();
        form->show();
        QApplication::processEvents();
        // Keys go to the widget that has focus after showing, or to the form itself if none has.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QString opened;
        WhenModalShown([&](QWidget *w) {
            opened = w->windowTitle();
            w->close();
        });
        // Pressed, nothing opens yet; released, the table.
        QTest::keyPress(focus, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(opened, "") << which;
        // The table opens on key release, not on key press.
        QTest::keyRelease(focus, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(opened, "Translations") << which;
        // Other modifiers do not count.
        opened.clear();
        // With Shift added the release matches nothing, and processEvents gives any stray open the
        // chance to show before the check.
        QTest::keyRelease(focus, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_EQ(opened, "") << which;
        form->hide();
    }
    Translation::setCurrentLanguage(QString());
}
