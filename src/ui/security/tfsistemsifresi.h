#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "Sistem Şifresi": the system password changed from the settings menu. The old password, the new
// one and its repetition, all masked; the change is stored with its audit row (never the value).
class TFSistemSifresi : public QDialog
{
    Q_OBJECT
public:
    explicit TFSistemSifresi(QWidget *parent = nullptr);

    QLineEdit *edtEski = nullptr;   // "Eski Şifre"
    QLineEdit *edtYeni = nullptr;   // "Yeni Şifre"
    QLineEdit *edtTekrar = nullptr;   // "Yeni Şifre (Tekrar)"
    QPushButton *BtnTamam = nullptr;
    QPushButton *BtnVazgec = nullptr;

    // "&Tamam": stores the new password and closes; a refusal is shown and the dialog stays.
    void BtnTamamClick();
};
