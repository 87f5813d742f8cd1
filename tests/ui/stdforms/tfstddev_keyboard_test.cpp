// The standard form worked from the keyboard: the captions' letters run their actions from anywhere,
// the grid can be left with Tab, and F5 reads the list again without losing the row.
#include "stdformtest.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"
#include "core/stdforms/mnemonics.h"
#include "core/services/translate.h"

#include <QAction>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

// Alt+E is pressed while the filter editor has focus, so the letter must run the Ekle action
// instead of being typed into the filter. The cancel afterwards returns the dataset from Insert
// before Alt+T is tried on the table.
TEST(StdFormKeyboard, CaptionLettersRunTheirActionsEvenFromTheFilterRow)
{
    StdFormHome home;
    home.makePeople(5);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    form->listGrid()->focusFilterRow(QStringLiteral("AD"));
    auto *filter = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(filter);
    QTest::keyClick(filter, Qt::Key_E, Qt::AltModifier);   // "&Ekle"
    Settle();
    EXPECT_TRUE(filter->text().isEmpty()) << "no letter typed into the filter";
    EXPECT_EQ(form->listDataSet()->state(), TDDSet::State::Insert);
    form->listDataSet()->Cancel();
    // "Kapa&t" closes the form.
    form->listGrid()->tableView()->setFocus();
    QTest::keyClick(form->listGrid()->tableView(), Qt::Key_T, Qt::AltModifier);
    Settle();
    EXPECT_FALSE(form->isVisible());
}

TEST(StdFormKeyboard, TabLeavesTheGridFromItsLastColumnAndCtrlTabFromAnywhere)
{
    StdFormHome home;
    home.makePeople(5);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    GridTableView *table = form->listGrid()->tableView();
    const QStringList visible = form->listGrid()->visibleFields();
    // Walks up from the focus widget through its parents, so a cell editor inside the table counts
    // as being in the grid, not only the table itself.
    const auto inGrid = [&] {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == table)
                return true;
        return false;
    };
    // Each case puts the current cell on row 1 in the given column, presses Tab with the given
    // modifiers, and says whether focus should then be outside the grid.
    struct Case {
        const char *name;
        QString field;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
    } cases[] = {
        {"Tab between cells stays", visible.first(), Qt::NoModifier, false},
        {"Tab on the last column leaves", visible.last(), Qt::NoModifier, true},
        {"Ctrl+Tab leaves from the first column", visible.first(), Qt::ControlModifier, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, form->listGrid()->columnOf(c.field)));
        ASSERT_TRUE(inGrid());
        QTest::keyClick(table, Qt::Key_Tab, c.modifiers);
        Settle();
        EXPECT_EQ(!inGrid(), c.leaves);
    }
}

// The changed row must be found again by its ID after F5, not by its old position.
TEST(StdFormKeyboard, F5ReadsTheListAgainAndKeepsTheRow)
{
    StdFormHome home;
    home.makePeople(12);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    form->listGrid()->setCurrentRow(5);
    Settle();
    // The ID is taken before the reread because the row's position can change once the other
    // station's rows come in.
    const QString id = form->listGrid()->cellText(5, "ID");
    // Another station changes a row and adds one before it.
    home.exec("UPDATE KISI SET AD='Yeni Ad' WHERE ID=" + id);
    home.exec("INSERT INTO KISI (ID, AD) VALUES (0, 'Önce')");
    form->listGrid()->tableView()->setFocus();
    QTest::keyClick(form->listGrid()->tableView(), Qt::Key_F5);
    Settle();
    // The row is asked for again rather than assumed to be 5, since the new record with ID 0 may
    // be listed ahead of it.
    const int row = form->listGrid()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->listGrid()->cellText(row, "ID"), id) << "the same record stays current";
    EXPECT_EQ(form->listGrid()->cellText(row, "AD"), "Yeni Ad");
    EXPECT_EQ(form->listDataSet()->AsString("ID"), id);
    // Twelve people made plus the one inserted gives 13.
    EXPECT_EQ(form->listDataSet()->RecordCount(), 13);
}

namespace {
// The standard form's English tool bar, as the station's English texts give it, for one test.
struct EnglishToolBar {
    // Each action gets a LANGSENT row under FSTDDEV holding its Turkish caption, and a LANGSENTD
    // row with the English text under the same id, counting from 1. Then English becomes the
    // current language. The destructor clears it again, so only one test sees it.
    explicit EnglishToolBar(StdFormHome &home)
    {
        QSqlQuery q(home.dm()->DBSetup->database());
        const char *rows[][3] = {
            {"AEkle", "&Ekle ", "&Add "},  {"AYenile", "&Yenile", "&Edit"}, {"ASil", "&Sil", "&Delete"},
            {"ASec", "Se&ç", "Se&lect"},   {"ADetay", "&Detay", "&Detail"}, {"AListele", "&Listele", "&List"},
            {"Kapat", "Kapa&t", "Clo&se"}, {"AKaydet", "&Kaydet", "&Save"}, {"AFilitre", "&Filitrele", "&Filter"}};
        int id = 1;
        for (const auto &r : rows) {
            // After %1 is filled, the two-argument arg fills %2 with the action name and %3 with
            // the quoted Turkish caption. SqlQuote supplies the quotes for %3, while %2 already
            // sits between quotes in the statement.
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO LANGSENT VALUES (%1,'FSTDDEV','%2',%3)")
                                   .arg(id)
                                   .arg(r[0], SqlQuote(QString::fromUtf8(r[1])))));
            EXPECT_TRUE(q.exec(
                QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (%1,'EN',%2,0)")
                    .arg(id)
                    .arg(SqlQuote(QString::fromUtf8(r[2])))));
            ++id;
        }
        Translation::setCurrentLanguage("EN");
    }
    ~EnglishToolBar() { Translation::setCurrentLanguage(QString()); }
};
}   // namespace

TEST(StdFormKeyboard, InEnglishTheLettersAreTheCaptionsShownAndAltSSaves)
{
    StdFormHome home;
    home.makePeople(3);
    EnglishToolBar english(home);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    // Each letter belongs to one caption; Save keeps its S, the others move on within their own text.
    const struct {
        const char *action, *caption;
    } shown[] = {{"AKaydet", "&Save"},  {"ASil", "&Delete"},   {"Kapat", "&Close"},
                 {"ADetay", "De&tail"}, {"AListele", "L&ist"}, {"AEkle", "&Add "}};
    for (const auto &s : shown)
        EXPECT_EQ(form->action(s.action)->text(), QString(s.caption)) << s.action;
    QStringList letters;
    // ACogalt and AYazdir have no English rows and keep their own captions. Actions without a
    // letter are skipped. If the list and the set of its letters are the same size, no letter is
    // used twice.
    for (const char *name : {"AEkle", "AYenile", "ASil", "ASec", "ACogalt", "ADetay", "AYazdir", "AListele", "AFilitre",
                             "Kapat", "AKaydet"})
        if (const QChar c = MnemonicLetter(form->action(name)->text()); !c.isNull())
            letters << c;
    EXPECT_EQ(letters.size(), QSet<QString>(letters.begin(), letters.end()).size()) << letters.join(' ').toStdString();

    // Alt+S on the list: nothing to save, nothing asked, nothing deleted.
    GridTableView *table = form->listGrid()->tableView();
    form->listGrid()->setCurrentRow(1);
    // Nothing is being edited here, so Alt+S must show no box and leave all three rows in place.
    PressKey(table, Qt::Key_S, Qt::AltModifier);
    Settle();
    EXPECT_TRUE(home.dialogs().boxes().isEmpty());
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 3);

    // Alt+S while a row is typed into saves it.
    table->setCurrentIndex(table->model()->index(1, form->listGrid()->columnOf("AD")));
    // AYenile opens the editor on row 1's AD cell. Alt+S is then pressed from inside that editor,
    // which must store the text and return the dataset to Browse.
    form->action("AYenile")->trigger();
    Settle();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    TypeInto(editor, "Yeni");
    QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
    Settle();
    EXPECT_TRUE(home.dialogs().boxes().isEmpty());
    EXPECT_EQ(form->listDataSet()->state(), TDDSet::State::Browse);
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI WHERE AD='Yeni'"), 1);

    // Alt+D asks the deletion question (its default answer is No); Alt+C closes.
    PressKey(table, Qt::Key_D, Qt::AltModifier);
    Settle();
    EXPECT_EQ(home.dialogs().texts("delete").size(), 1);
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 3);
    PressKey(table, Qt::Key_C, Qt::AltModifier);
    Settle();
    EXPECT_FALSE(form->isVisible());
}
