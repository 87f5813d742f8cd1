/*
 * Builds a small translation window with two language boxes around a translate button, a source
 * text and a result text, a progress bar and a status line. The constructor fills both boxes with
 * an empty entry followed by the lower-cased language codes from LoginService. It then selects
 * "tr" as the source and, while translation is active, the current language as the target. A
 * button click sends the source text, both trimmed codes and the service address stored under the
 * Sistem section to WebTranslateWithProgress, then shows the outcome. formShow, run at the first
 * showing, decides whether the logo label is visible.
 */
#include "ui/translation/tfcevir.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/translation/machinetranslate.h"
#include "core/security/login.h"
#include "core/services/translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFCevir::TFCevir(QWidget *parent) : TFormML(parent)
{
    setObjectName(QStringLiteral("FCevir"));
    setWindowTitle(QStringLiteral("Translate by Google"));
    auto *layout = new QVBoxLayout(this);
    auto *languages = new QHBoxLayout;
    CBFrom = new QComboBox(this);
    CBFrom->setObjectName(QStringLiteral("CBFrom"));
    CBTo = new QComboBox(this);
    CBTo->setObjectName(QStringLiteral("CBTo"));
    // The codes of the language list, in lower case as the service takes them.
    for (QComboBox *box : {CBFrom, CBTo}) {
        // The leading empty entry lets a box show no language, and setLanguage with an empty code
        // finds it at index 0.
        box->addItem(QString());
        for (const auto &language : LoginService().languages())
            box->addItem(language.first.toLower());
    }
    setLanguage(CBFrom, QStringLiteral("tr"));
    // With translation inactive, the target falls on that empty entry.
    setLanguage(CBTo, Translation::active() ? Translation::currentLanguage().toLower() : QString());
    BtnTranslate = new QPushButton(QStringLiteral("Translate ->"), this);
    BtnTranslate->setObjectName(QStringLiteral("BtnTranslate"));
    LblLogo = new QLabel(QStringLiteral("Google"), this);
    LblLogo->setObjectName(QStringLiteral("LblLogo"));
    languages->addWidget(CBFrom);
    languages->addWidget(BtnTranslate);
    languages->addWidget(CBTo);
    languages->addStretch();
    languages->addWidget(LblLogo);
    layout->addLayout(languages);
    auto *texts = new QHBoxLayout;
    MemoSource = new QPlainTextEdit(this);
    MemoSource->setObjectName(QStringLiteral("MemoSource"));
    MemoResult = new QPlainTextEdit(this);
    MemoResult->setObjectName(QStringLiteral("MemoResult"));
    texts->addWidget(MemoSource);
    texts->addWidget(MemoResult);
    layout->addLayout(texts, 1);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0..1 at value 0 is an idle, empty bar; the click switches to 0..0 for the busy
    // state.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setWordWrap(true);
    layout->addWidget(ProgressBar);
    layout->addWidget(LblStatus);
    connect(BtnTranslate, &QPushButton::clicked, this, &TFCevir::BtnTranslateClick);
    resize(560, 280);
}

void TFCevir::setLanguage(QComboBox *box, const QString &code)
{
    // MatchFixedString compares without case, so "TR" finds the item "tr". A code that is missing
    // is appended and selected: for example, "xx" on a box of 5 items becomes item 5.
    int at = box->findText(code, Qt::MatchFixedString);
    if (at < 0) {
        box->addItem(code);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

void TFCevir::formShow()
{
    LblLogo->setVisible(
        ReadParam(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"), QStringLiteral("0"))
        == QLatin1String("1"));
}

void TFCevir::BtnTranslateClick()
{
    const QString text = MemoSource->toPlainText();
    // An empty source sends no request and leaves the previous result and status in place.
    if (text.isEmpty())
        return;
    LblStatus->clear();
    MemoResult->clear();
    // Busy while the request runs; the window stays alive and the request can be cancelled.
    ProgressBar->setRange(0, 0);
    const WebTranslationResult r = WebTranslateWithProgress(
        ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ceviri Servisi Adresi"), QString()), text,
        CBFrom->currentText().trimmed(), CBTo->currentText().trimmed());
    // The bar goes back to determinate: full when the result carries no error, empty when it does.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(r.error.isEmpty() ? 1 : 0);
    // On notChosen only an error dialog with the translated error text appears, and the result and
    // status stay cleared.
    if (r.notChosen) {
        ShowError(Translate(r.error));
        return;
    }
    // A failure leaves the result empty: the source text is no translation.
    MemoResult->setPlainText(r.translation);
    // On failure the status line carries the error text after a fixed prefix; on success it stays
    // empty from the clear above.
    if (!r.error.isEmpty())
        LblStatus->setText(QStringLiteral("Web translation failed: ") + r.error);
}
