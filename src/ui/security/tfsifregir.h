#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password dialog: caption "Şifre Giriş", header "Sistem Şifrenizi Giriniz.", one masked field.
class TFSifreGir : public QDialog
{
    Q_OBJECT
public:
    explicit TFSifreGir(const QString &caption = QString(), QWidget *parent = nullptr);
    // The typed text after "&Tamam"; empty after "&Vazgeç".
    QString password() const { return m_password; }

    QLabel *Header = nullptr;
    QLineEdit *ESifre = nullptr;
    QPushButton *BtnTamam = nullptr;
    QPushButton *BtnVazgec = nullptr;

private:
    QString m_password;
};
