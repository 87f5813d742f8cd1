/*
 * Runs the application's modal dialogs for real inside one QApplication and answers each one from
 * a zero-delay timer that waits until a modal widget is active. Each test arms whenModalShown
 * before it calls a blocking dialog method. The armed action then runs inside that dialog's event
 * loop, records its title, text or buttons, and clicks a button, presses a key or closes the
 * window. The blocking call then returns its answer for checking. The cases cover the confirmation
 * form's texts and height growth, the button captions of each QtUserDialogs method, the No default
 * of deletion questions, the check-list form, and long card data shown whole on screen.
 */
#include "testhome.h"

#include "ui/dialogs/qtuserdialogs.h"
#include "ui/dialogs/tfconfirmmsgform.h"
#include "ui/dialogs/tflcsecim.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <functional>

// Creates the application only when none exists, so the tests can run in any order and share one
// instance. argc and argv are static because QApplication keeps references to them for as long as
// it lives, and the instance stays alive for the rest of the program.
static void ensureApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "kartbas-ui-tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Answers the next modal dialog with a callback once it is shown.
static void whenModalShown(std::function<void(QWidget *)> act)
{
    // The action is captured by value so the timer's copy outlives this call. When the timer fires
    // before the dialog has been shown, no modal widget is active yet, so the check re-arms itself
    // for the next pass of the event loop instead of acting on nothing.
    QTimer::singleShot(0, [act]() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            whenModalShown(act);
            return;
        }
        act(w);
    });
}

// An information form shows only btnYes, as the default, and keeps btnNo hidden; a question shows
// both, captioned Evet and Hayır.
TEST(ConfirmMsgForm, TextsButtonsAndGrowth)
{
    ensureApplication();
    TFConfirmMsgForm info("Kart Kullanıma Hazır!", false);
    EXPECT_EQ(info.objectName(), "FConfirmMsgForm");
    EXPECT_EQ(info.windowTitle(), "Zeltu Software");
    EXPECT_EQ(info.LblMsg->text(), QStringLiteral("Kart Kullanıma Hazır!"));
    EXPECT_EQ(info.btnYes->text(), "&Tamam") << "an information has nothing to say yes to";
    EXPECT_TRUE(info.btnYes->isDefault());
    EXPECT_EQ(info.btnNo->text(), QStringLiteral("&Hayır"));
    EXPECT_TRUE(info.btnNo->isHidden());
    TFConfirmMsgForm question("Emin misiniz?", true);
    EXPECT_EQ(question.btnYes->text(), "&Evet");
    EXPECT_FALSE(question.btnNo->isHidden());

    // Each case pairs a message length with the height expected above a base of 130: 30 more for
    // each full 50 characters. So 49 adds nothing, 50 and 99 add 30, and 175 adds 90.
    struct Case {
        int length, extra;
    } cases[] = {{0, 0}, {49, 0}, {50, 30}, {99, 30}, {100, 60}, {175, 90}};
    for (const Case &c : cases)
        EXPECT_EQ(TFConfirmMsgForm::heightFor(QString(c.length, 'x'), 130), 130 + c.extra) << c.length;
    // 120 characters fall in the 100 to 149 band, so the constructor sizes the form at BaseHeight
    // plus 60, the same growth heightFor reports.
    TFConfirmMsgForm longOne(QString(120, 'x'), false);
    EXPECT_EQ(longOne.height(), TFConfirmMsgForm::BaseHeight + 60);
}

// Each whenModalShown is armed before its askConfirm call, because askConfirm does not return
// until the form is answered. Closing the window counts as a refusal, like btnNo.
TEST(ConfirmMsgForm, AskConfirmIsTrueOnlyForEvet)
{
    ensureApplication();
    QtUserDialogs dialogs;
    whenModalShown([](QWidget *w) { w->findChild<QPushButton *>("btnYes")->click(); });
    EXPECT_TRUE(dialogs.askConfirm("Silinsin mi?"));
    whenModalShown([](QWidget *w) { w->findChild<QPushButton *>("btnNo")->click(); });
    EXPECT_FALSE(dialogs.askConfirm("Silinsin mi?"));
    whenModalShown([](QWidget *w) { w->close(); });
    EXPECT_FALSE(dialogs.askConfirm("Silinsin mi?"));
}

TEST(MessageBoxes, TitledWithTheApplicationTitle)
{
    ensureApplication();
    QtUserDialogs dialogs;
    QString title, text;
    whenModalShown([&](QWidget *w) {
        title = w->windowTitle();
        // QtUserDialogs shows these messages as QMessageBox, so the widget is cast to reach its
        // text and its standard buttons.
        text = static_cast<QMessageBox *>(w)->text();
        static_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    dialogs.showError("Hata oldu");
    EXPECT_EQ(title, QStringLiteral("Korvane Kapı Kart Bas"));
    EXPECT_EQ(text, "Hata oldu");
    whenModalShown([](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(dialogs.askYesNo("Devam?"));
    whenModalShown([](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(dialogs.askYesNo("Devam?"));
}

// Enter never confirms a deletion: the question's default answer is No.
TEST(MessageBoxes, EnterOnADeletionQuestionAnswersNo)
{
    ensureApplication();
    QtUserDialogs dialogs;
    QString defaultButton, title;
    // Return presses whichever button is the box's default, so the caption of that default is
    // recorded before the key goes in; it explains the false answer checked below.
    whenModalShown([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_TRUE(box);
        title = box->windowTitle();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(dialogs.askDelete(QStringLiteral("3 Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")));
    EXPECT_EQ(defaultButton, QStringLiteral("&Hayır"));
    EXPECT_EQ(title, QStringLiteral("Korvane Kapı Kart Bas"));
    // Clicking Yes still confirms, so the No default affects only Enter.
    whenModalShown([](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(dialogs.askDelete(QStringLiteral("Silinsin mi?")));
}

// Every box of the dialog interface speaks the station's language on its buttons.
TEST(MessageBoxes, ButtonsInTheStationsLanguage)
{
    ensureApplication();
    QtUserDialogs dialogs;
    // Each case names a method, shows its dialog and lists the expected button captions joined by
    // '|'.
    const struct {
        const char *name;
        std::function<void()> show;
        const char *buttons;
    } cases[] = {
        {"showInfo", [&] { dialogs.showInfo("Bilgi"); }, "&Tamam"},
        {"showWarning", [&] { dialogs.showWarning("Dikkat"); }, "&Tamam"},
        {"showError", [&] { dialogs.showError("Hata"); }, "&Tamam"},
        {"showMessage", [&] { dialogs.showMessage("Mesaj"); }, "&Tamam"},
        {"showCaptioned", [&] { dialogs.showCaptioned("Kart", "Hata", true); }, "&Tamam"},
        {"showCaptionedInfo", [&] { dialogs.showCaptionedInfo("Kart", "Tamam"); }, "&Tamam"},
        {"askConfirm", [&] { dialogs.askConfirm("Emin misiniz?"); }, "&Evet|&Hayır"},
        {"askYesNo", [&] { dialogs.askYesNo("Devam?"); }, "&Evet|&Hayır|&İptal"},
        {"askWarningYesNo", [&] { dialogs.askWarningYesNo("Dikkat", "Devam?"); }, "&Evet|&Hayır"},
        {"askDelete", [&] { dialogs.askDelete("Silinsin mi?"); }, "&Evet|&Hayır"},
        {"inputBox",
         [&] {
             QString v;
             dialogs.inputBox("Şirket", "Ad", v);
         },
         "&Tamam|&Vazgeç"},
    };
    for (const auto &c : cases) {
        QStringList texts;
        // Only buttons visible to the dialog are counted, since the confirmation form keeps a
        // hidden btnNo for plain messages. Closing the window ends every kind of box without
        // picking a button, so one action serves all cases.
        whenModalShown([&texts](QWidget *w) {
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->isVisibleTo(w))
                    texts << b->text();
            w->close();
        });
        c.show();
        // Both lists are sorted so the comparison ignores the order in which the buttons are laid
        // out.
        texts.sort();
        QStringList expected = QString::fromUtf8(c.buttons).split('|');
        expected.sort();
        EXPECT_EQ(texts, expected) << c.name;
    }
}

TEST(CheckListDialog, SelectAllAndConfirm)
{
    ensureApplication();
    // Items come with their starting check states, and checkedItems reports the list's states in
    // item order.
    TFLCSecim form("Liste", QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız..."), {"A Merkez", "B Şube"},
                   {false, true});
    EXPECT_EQ(form.windowTitle(), "Liste");
    EXPECT_EQ(form.btnAktar->text(), QStringLiteral("Seçili Olanları &Aktar"));
    EXPECT_EQ(form.btnKapat->text(), "&Kapat");
    EXPECT_EQ(form.selectAll->text(), QStringLiteral("&Tümünü Seç"));
    EXPECT_EQ(form.checkedItems(), QVector<bool>({false, true}));
    // Checking selectAll checks every item and unchecking it clears every item, whatever the items
    // held before.
    form.selectAll->setChecked(true);
    EXPECT_EQ(form.checkedItems(), QVector<bool>({true, true}));
    form.selectAll->setChecked(false);
    EXPECT_EQ(form.checkedItems(), QVector<bool>({false, false}));

    // Through the dialog interface: confirmed and closed.
    QtUserDialogs dialogs;
    // checked is passed by reference. After btnAktar it holds the list's final states: the first
    // item ticked by the action and the second left off.
    QVector<bool> checked{false, false};
    whenModalShown([](QWidget *w) {
        auto *list = w->findChild<QListWidget *>("CLB");
        list->item(0)->setCheckState(Qt::Checked);
        w->findChild<QPushButton *>("btnAktar")->click();
    });
    EXPECT_TRUE(dialogs.pickFromCheckList("Liste", "h", {"A", "B"}, checked));
    EXPECT_EQ(checked, QVector<bool>({true, false}));
    // btnKapat gives false and leaves checked as the previous call set it.
    whenModalShown([](QWidget *w) { w->findChild<QPushButton *>("btnKapat")->click(); });
    EXPECT_FALSE(dialogs.pickFromCheckList("Liste", "h", {"A", "B"}, checked));
    EXPECT_EQ(checked, QVector<bool>({true, false}));
}

namespace {
// Whether every line of a label's text, wrapped as the label wraps it, fits inside the label.
bool wholeTextShown(const QLabel &label)
{
    // Each paragraph is laid out with word wrap at the label's content width. A line whose natural
    // width passes that width by more than one pixel is a run the layout could not break, such as
    // the long card number, and would be cut off at the side. After this horizontal check,
    // heightForWidth tells whether all wrapped lines fit in the label's height.
    const int width = label.contentsRect().width();
    for (const QString &paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (line.naturalTextWidth() > width + 1)
                return false;
        }
        layout.endLayout();
    }
    return label.heightForWidth(label.width()) <= label.height();
}
}   // namespace

TEST(MessageBoxes, LongCardDataIsShownWhole)
{
    ensureApplication();
    // The card string is 32 + 94 + 2 = 128 characters with no space, so word wrap alone finds no
    // place to break it.
    const QString card =
        QStringLiteral("551501007F0001000000000000000002") + QString(94, QLatin1Char('0')) + QStringLiteral("D1");
    const QString message = QStringLiteral("This is not a card in this hotel\n") + card;
    // Each case names the QLabel to inspect: qt_msgbox_label is the label inside a QMessageBox,
    // and LblMsg is the confirmation form's label.
    struct Case {
        const char *name;
        std::function<void(QtUserDialogs &)> show;
        const char *label;
    } cases[] = {
        {"card read failure", [&](QtUserDialogs &d) { d.showCaptioned("Warning", message, false); }, "qt_msgbox_label"},
        {"information", [&](QtUserDialogs &d) { d.showInfo(message); }, "LblMsg"},
    };
    for (const Case &c : cases) {
        QtUserDialogs dialogs;
        // shown stays false and text stays empty when the label is not found, so a missing label
        // fails the test instead of passing it.
        bool shown = false, inScreen = false;
        QString text;
        whenModalShown([&](QWidget *box) {
            auto *label = box->findChild<QLabel *>(QLatin1String(c.label));
            if (label) {
                shown = wholeTextShown(*label);
                text = label->text();
            }
            // The frame geometry includes the window frame, so the whole box, title bar too, must
            // lie inside the screen's available area.
            inScreen = box->screen()->availableGeometry().contains(box->frameGeometry());
            box->close();
        });
        c.show(dialogs);
        EXPECT_TRUE(shown) << c.name;
        EXPECT_TRUE(inScreen) << c.name;
        // The label's text may carry U+200B zero-width spaces as break points inside long runs.
        // Once they are removed, the text must equal the message, so nothing else was dropped or
        // changed.
        text.remove(QChar(0x200B));
        EXPECT_EQ(text, message) << c.name << ": nothing of the text is lost";
    }
}
