#pragma once
#include "stdforms/tfstddev.h"

class QCheckBox;

// The translation list "Translations": the rows of LANGSENTD in the setup database with the form,
// component and Turkish text of their sentence, the English translation beside others.
class TFLangSentD : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFLangSentD(QWidget *parent = nullptr);

    QCheckBox *cbGoogle = nullptr;   // "Google Translation Aktif"
    QAction *mnuTumFormlar = nullptr;   // "&Tüm Formlarda Çevir"
    // The current row's translation into every form's caption row of its language.
    void TumFormlardaCevirClick();

protected:
    void tDBGBeforeOpen() override;
    void ColumnsCreated(DataGrid *grid) override;
};
