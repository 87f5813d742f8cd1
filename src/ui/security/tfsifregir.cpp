/*
 * A password dialog whose caption defaults to a translated "Şifre Giriş" when none is given.
 * "&Tamam" keeps the typed text for password() and accepts. "&Vazgeç" clears both the field and
 * the kept text before rejecting, so password() is then empty.
 */
#include "ui/security/tfsifregir.h"

#include "core/services/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFSifreGir::TFSifreGir(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSifreGir"));
    setWindowTitle(caption.isEmpty() ? Translate(QStringLiteral("Şifre Giriş")) : caption);
    auto *layout = new QVBoxLayout(this);
    Header = new QLabel(Translate(QStringLiteral("Sistem Şifrenizi Giriniz.")), this);
    QFont bold = Header->font();
    bold.setBold(true);
    Header->setFont(bold);
    layout->addWidget(Header);
    ESifre = new QLineEdit(this);
    ESifre->setObjectName(QStringLiteral("ESifre"));
    ESifre->setEchoMode(QLineEdit::Password);
    layout->addWidget(ESifre);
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
    connect(BtnTamam, &QPushButton::clicked, this, [this]() {
        // The text is kept only on "&Tamam"; the field itself is left as typed.
        m_password = ESifre->text();
        accept();
    });
    connect(BtnVazgec, &QPushButton::clicked, this, [this]() {
        m_password.clear();
        // The field is emptied too, so a later exec does not show the earlier password.
        ESifre->clear();
        reject();
    });
    resize(320, 130);
}
