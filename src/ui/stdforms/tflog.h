#pragma once
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/tfstddev.h"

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
    QPushButton *btnGeriAl = nullptr;   // "Silinen Kayıdı Geri Al"
    QAction *mnuSqlRapor = nullptr;   // "SQL Rapor Tasarıma Gönder"
    // On the list page while the log shows one table: that table's deleted records, which can be put
    // back (a deleted record has no row left in its form to open the history from).
    QPushButton *btnSilinenler = nullptr;   // "Silinen Kayıtlar"

    // Before showing: the log of one record of a table, or the deleted records of a table.
    void showRecordHistory(const QString &recordKey, const QString &table);
    void showDeletedRows(const QString &table);
    // While shown: switches to the deleted records of the table the log shows.
    void SilinenlerClick();
    // How many records were put back while the log was open.
    int restoredCount() const { return m_restored; }

    // "Silinen Kayıdı Geri Al" on the current row.
    void GeriAlClick();
    // "SQL Rapor Tasarıma Gönder" on the current row; the statement handed over, empty when none was.
    QString SqlRaporClick();

protected:
    void formShow() override;

private:
    QString m_table;
    int m_restored = 0;
};

// The station's record history: the log form over the calling form, refused without the right to list
// the log.
class LogFormHistory : public RecordHistory
{
public:
    int openRecordHistory(TFStdDev &form, const QString &table, const QString &recordKey) override;
    int openDeletedRecords(TFStdDev &form, const QString &table) override;

private:
    int open(TFStdDev &form, const std::function<void(TFLog &)> &choose);
};
