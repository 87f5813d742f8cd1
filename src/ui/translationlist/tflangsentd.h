#pragma once
#include "ui/stdforms/tfstddev.h"

#include <QPointer>

class QCheckBox;
class TFCevir;

// The translation list "Translations": the rows of LANGSENTD in the setup database with the form,
// component and Turkish text of their sentence, the English translation beside others.
class TFLangSentD : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFLangSentD(QWidget *parent = nullptr);

    QCheckBox *cbGoogle = nullptr;   // "Google Translation Aktif"
    QAction *mnuTumFormlar = nullptr;   // "&Tüm Formlarda Çevir"
    QAction *mnuTercume = nullptr;   // "Tercüme et"
    QAction *mnuDataModule = nullptr;   // "Data Module Tercüme Et"
    QAction *mnuCevir = nullptr;   // the web translation form on the current row
    // The current row's translation into every form's caption row of its language.
    void TumFormlardaCevirClick();
    // The calling form's texts (and, once per language, the standard form's) into the table.
    void TercumeEtClick();
    // The data modules' texts into the table.
    void DataModuleTercumeEtClick();
    // The form whose translation table this is (harvesting works on it).
    void setCallingForm(QWidget *form) { m_callingForm = form; }

protected:
    void tDBGBeforeOpen() override;
    // Refuses in a Turkish session; reopens the list after a harvest.
    bool harvestAllowed();
    void afterHarvest(bool ok, const QString &error);
    void ColumnsCreated(DataGrid *grid) override;

private:
    QPointer<QWidget> m_callingForm;
    TFCevir *m_cevir = nullptr;   // made on first use, then only hidden
};
