#pragma once
#include "tfstddev.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The log viewer "Log Listesi": the LOG table through the view LOGLISTESI, newest first, read-only;
// puts a deleted record back from its audit row and hands a stored statement to the report designer.
class TFLog : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFLog(QWidget *parent = nullptr);

    QLineEdit *EdTarih = nullptr;
    QLineEdit *EdSaat = nullptr;
    QLineEdit *EdTablo = nullptr;
    QLineEdit *EdKullanici = nullptr;
    QLineEdit *EdDegisiklik = nullptr;
    QPlainTextEdit *MemIcerik = nullptr;
    QToolBar *LogNavigator = nullptr;
    QPushButton *btnGeriAl = nullptr;       // "Silinen Kayıdı Geri Al"
    QAction *mnuSqlRapor = nullptr;         // "SQL Rapor Tasarıma Gönder"

    // "Silinen Kayıdı Geri Al" on the current row.
    void GeriAlClick();
    // "SQL Rapor Tasarıma Gönder" on the current row; the statement handed over, empty when none was.
    QString SqlRaporClick();

protected:
    void formShow() override;
};
