#pragma once
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/tfstddev.h"

class QPushButton;

// "Yetki Tanımlama": the USERD rows of one form (and of its menu), with the bulk commands that add
// every user or group and give or take all rights of a row.
class TFYetkiTDev : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFYetkiTDev(QWidget *parent = nullptr);

    // The form under definition (set by the opener before showing).
    void setFormUnderDefinition(const QString &form) { m_form = form; }
    QString formUnderDefinition() const { return m_form; }

    QPushButton *btnKullanicilar = nullptr;   // "Kullanıcıları Ekle"
    QPushButton *btnGruplar = nullptr;   // "Grupları Ekle"
    QPushButton *btnVer = nullptr;   // "Kullanıcıya Tüm Yetkileri Ver"
    QPushButton *btnAl = nullptr;   // "Kullanıcıdan Tüm Yetkileri Al"
    QPushButton *btnKullaniciTanimlari = nullptr;   // "Kullanıcı Tanımları Formu": the user list

    void addMissing(bool groups);
    void setAllRightsOfRow(bool granted);

protected:
    void formShow() override;

private:
    QString m_form;
};

// The standard forms' "Form Yetki Tanımları": the rights form for that form and its menu row.
class RightsFormOpener : public RightsForm
{
public:
    void openRights(TFStdDev &form, const QString &extraFilter) override;
};
