/*
 * A dialog that changes the system password from three masked fields: the old password, the new
 * one and the new one repeated. "&Tamam" passes all three to ChangeSystemPassword, which decides
 * and supplies the error text. On failure the error is shown and the dialog stays open with the
 * typing intact. On success the fields are cleared, a confirmation is shown and the dialog
 * accepts. "&Vazgeç" rejects without clearing.
 */
#include "ui/security/tfsistemsifresi.h"

#include "core/datamodule/sqlroutines.h"
#include "core/dialogs/userdialogs.h"
#include "core/security/systemsettings.h"
#include "core/services/translate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFSistemSifresi::TFSistemSifresi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSistemSifresi"));
    setWindowTitle(Translate(QStringLiteral("Sistem Şifresi")));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // edit is a reference to the member pointer, so each call sets edtEski, edtYeni or edtTekrar.
    // The label is translated before it is added to the form row.
    const auto masked = [&](QLineEdit *&edit, const char *name, const char *label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        form->addRow(Translate(QString::fromUtf8(label)), edit);
    };
    masked(edtEski, "edtEski", "Eski Şifre");
    masked(edtYeni, "edtYeni", "Yeni Şifre");
    masked(edtTekrar, "edtTekrar", "Yeni Şifre (Tekrar)");
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnTamam = new QPushButton(Translate(QStringLiteral("&Tamam")), this);
    BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
    BtnTamam->setDefault(true);
    BtnVazgec = new QPushButton(Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    buttons->addWidget(BtnTamam);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);
    connect(BtnTamam, &QPushButton::clicked, this, &TFSistemSifresi::BtnTamamClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 160);
}

void TFSistemSifresi::BtnTamamClick()
{
    QString error;
    if (!ChangeSystemPassword(edtEski->text(), edtYeni->text(), edtTekrar->text(), &error)) {
        // The dialog stays open with the fields as typed, so the user can correct them.
        ShowError(error);
        return;
    }
    // What was typed does not stay in the widgets.
    edtEski->clear();
    edtYeni->clear();
    edtTekrar->clear();
    ShowInfo(Translate(QStringLiteral("Sistem şifresi değiştirildi")));
    accept();
}
