#pragma once
#include "ui/translation/tformml.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The web translation form "Translate by Google": a text, the language it is in and the one it goes
// to, sent to the translation service of "Sistem" / "Ceviri Servisi Adresi" by "Translate ->".
class TFCevir : public TFormML
{
    Q_OBJECT
public:
    explicit TFCevir(QWidget *parent = nullptr);

    QComboBox *CBFrom = nullptr;   // the source language
    QComboBox *CBTo = nullptr;   // the target language
    QPlainTextEdit *MemoSource = nullptr;
    QPlainTextEdit *MemoResult = nullptr;
    QPushButton *BtnTranslate = nullptr;   // "Translate ->"
    QProgressBar *ProgressBar = nullptr;
    QLabel *LblLogo = nullptr;   // shown while "Use Google Translation" is "1"
    QLabel *LblStatus = nullptr;   // why the last request brought nothing

    // Sets a language box to a code (added when the box lacks it; "" for none).
    static void setLanguage(QComboBox *box, const QString &code);

public slots:
    void BtnTranslateClick();

protected:
    void formShow() override;
};
