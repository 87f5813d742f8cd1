/*
 * A read-only viewer of LOGLISTESI: the list, newest first, and a record page with the entry's
 * fields, a navigator with a restore button and a menu item that hands the entry's SQL to the
 * report designer. showRecordHistory and showDeletedRows narrow the filter before the form opens,
 * and "Silinen Kayıtlar" later switches to the deleted rows of the same table.
 * LogFormHistory::open builds the log as a modal dialog on the stack, checks the list right, lets
 * the caller set the filter, runs it and returns how many records were restored.
 */
#include "ui/stdforms/tflog.h"

#include "core/datamodule/auditlog.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "ui/formscript/componentevents.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "core/security/passwords.h"
#include "core/security/rights.h"
#include "core/services/translate.h"
#include "core/stdforms/stdformtexts.h"

#include <QLabel>
#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

TFLog::TFLog(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FLog"));
    setWindowTitle(QStringLiteral("Log Listesi"));
    tDBG->eTableName = QStringLiteral("LOGLISTESI");
    // Newest first: by date, and by time within a date.
    tDBG->eOrder = QStringLiteral("TARIH DESC,SAAT DESC");
    // The audit log is never changed from its viewer.
    tDBG->eAllowedUpdateKinds = {};
    const char *const labels[][2] = {{"LOGID", "Log No"},        {"TARIH", "Tarih"},      {"SAAT", "Saat"},
                                     {"KULLANICI", "Kullanıcı"}, {"ISLEM", "İşlem"},      {"TABLOADI", "Table"},
                                     {"ICERIK1", "İçerik"},      {"KAYITNO", "Kayıt No"}, {"DEGISIKLIK", "Değişiklik"}};
    for (const auto &l : labels)
        setFieldLabel(QLatin1String(l[0]), QString::fromUtf8(l[1]));

    QFormLayout *form = recordForm();
    // Each line gets a label named "lbl" plus its field, then the editor is added and bound.
    const auto line = [this, form](const QString &label, const char *field, const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        auto *l = new QLabel(label);
        // Named after its field, so that its translation row finds it.
        l->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        form->addRow(l, e);
        bindField(e, QLatin1String(field));
        return e;
    };
    EdTarih = line(QStringLiteral("Tarih"), "TARIH", "EdTarih");
    EdSaat = line(QStringLiteral("Saat"), "SAAT", "EdSaat");
    EdTablo = line(QStringLiteral("Dosya"), "TABLOADI", "EdTablo");
    EdKullanici = line(QStringLiteral("Kullanıcı"), "KULLANICI", "EdKullanici");
    EdDegisiklik = line(QStringLiteral("Değişiklik"), "DEGISIKLIK", "EdDegisiklik");
    MemIcerik = new QPlainTextEdit;
    MemIcerik->setObjectName(QStringLiteral("MemIcerik"));
    // Without wrapping, long content lines stay on one line and scroll sideways; the memo takes
    // stretch 1 on the record page.
    MemIcerik->setLineWrapMode(QPlainTextEdit::NoWrap);
    addRecordWidget(MemIcerik, 1);
    bindField(MemIcerik, QStringLiteral("ICERIK1"));

    LogNavigator = new QToolBar;
    LogNavigator->setObjectName(QStringLiteral("LogNavigator"));
    LogNavigator->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The navigator reuses the form's own first, previous, next and last actions rather than new
    // ones.
    LogNavigator->addAction(AIlkKayit);
    LogNavigator->addAction(AOnceki);
    LogNavigator->addAction(ASonraki);
    LogNavigator->addAction(ASonKayit);
    LogNavigator->addSeparator();
    btnGeriAl = new QPushButton(QStringLiteral("Silinen Kayıdı Geri Al"));
    btnGeriAl->setObjectName(QStringLiteral("btnGeriAl"));
    btnGeriAl->setAutoDefault(false);
    ComponentEvents::of(btnGeriAl)->setOwnHandler(QStringLiteral("OnClick"), [this] { GeriAlClick(); });
    LogNavigator->addWidget(btnGeriAl);
    addRecordWidget(LogNavigator);

    btnSilinenler = new QPushButton(QStringLiteral("Silinen Kayıtlar"));
    btnSilinenler->setObjectName(QStringLiteral("btnSilinenler"));
    btnSilinenler->setAutoDefault(false);
    ComponentEvents::of(btnSilinenler)->setOwnHandler(QStringLiteral("OnClick"), [this] { SilinenlerClick(); });
    addListTopWidget(btnSilinenler);
    // Hidden until showRecordHistory is given a table.
    btnSilinenler->hide();

    mnuSqlRapor = StdMenu->addAction(QStringLiteral("SQL Rapor Tasarıma Gönder"));
    mnuSqlRapor->setObjectName(QStringLiteral("mnuSqlRapor"));
    ComponentEvents::of(mnuSqlRapor)->setOwnHandler(QStringLiteral("OnClick"), [this] { SqlRaporClick(); });
}

void TFLog::formShow()
{
    // The log is read-only: no adding, deleting or cloning, no editing in the grid.
    lockListChanges(true);
    TFStdDev::formShow();
    DBG->setEditingAllowed(false);
    DBG->setInsertingAllowed(false);
    setDsDBGAutoEdit(false);
    updateActions();
}

// A filter of only blanks gives the extra part alone; otherwise both are joined with AND and no
// brackets: "" and "X" give "X", "A" and "X" give "A AND X".
static QString andFilter(const QString &filter, const QString &extra)
{
    return filter.trimmed().isEmpty() ? extra : filter + QStringLiteral(" AND ") + extra;
}

void TFLog::showRecordHistory(const QString &recordKey, const QString &table)
{
    // Appends to whatever filter is already set; the "Silinen Kayıtlar" button is shown only when
    // there is a table for it to use.
    m_table = table;
    tDBG->eFilter = andFilter(tDBG->eFilter, RecordHistoryFilter(recordKey, table));
    btnSilinenler->setVisible(!table.isEmpty());
}

void TFLog::showDeletedRows(const QString &table)
{
    m_table = table;
    tDBG->eFilter = andFilter(tDBG->eFilter, DeletedRowsFilter(table));
    btnSilinenler->setVisible(false);
}

void TFLog::SilinenlerClick()
{
    // Without a table there is nothing to switch to.
    if (m_table.isEmpty())
        return;
    // The list is closed before the filter changes and RefreshList opens it again; the new filter
    // replaces the old one, so any record filter is dropped.
    tDBG->Close();
    tDBG->eFilter = DeletedRowsFilter(m_table);
    btnSilinenler->setVisible(false);
    RefreshList();
}

void TFLog::GeriAlClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // The counter grows only when RestoreDeletedRecord reports success; restoredCount hands it to
    // LogFormHistory::open.
    if (RestoreDeletedRecord(tDBG->AsString(QStringLiteral("ISLEM")), tDBG->AsString(QStringLiteral("TABLOADI")),
                             tDBG->FieldByName(QStringLiteral("ICERIK1")).toString()))
        ++m_restored;
}

// Returns the statement that was sent, or an empty string when there is no row, no statement or
// the password is not given.
QString TFLog::SqlRaporClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return QString();
    const QString sql = LogSqlForDesigner(tDBG->AsString(QStringLiteral("ISLEM")),
                                          tDBG->FieldByName(QStringLiteral("ICERIK1")).toString());
    if (sql.isEmpty() || !AskPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return QString();
    SendSqlToReportDesigner(sql);
    return sql;
}

int LogFormHistory::open(TFStdDev &form, const std::function<void(TFLog &)> &choose)
{
    // The log is a stack object with the form as parent; it lives only until open returns.
    TFLog log(&form);
    // The list right is checked only while the rights system is active, against the log's own
    // caption.
    if (RightsSystemActive() && !CanList(User().groupCode, OwnCaption(&log))) {
        const QString custom =
            ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
        // A non-empty custom message from the parameters replaces the built one.
        ShowInfo(custom.isEmpty() ? User().groupCode + Translate(QStringLiteral(" Kodlu Grup veya Kullanıcının "))
                         + log.windowTitle() + Translate(QStringLiteral(" Formunu Açma Yetkisi Yok"))
                                  : custom);
        return 0;
    }
    log.StartPage = TFStdDev::ListPage;
    log.ShownModally = true;
    // choose runs before exec, so the filter is in place before the log is shown.
    choose(log);
    log.exec();
    return log.restoredCount();
}

int LogFormHistory::openRecordHistory(TFStdDev &form, const QString &table, const QString &recordKey)
{
    // The lambda captures by reference, which holds because open calls it before returning.
    return open(form, [&](TFLog &log) { log.showRecordHistory(recordKey, table); });
}

int LogFormHistory::openDeletedRecords(TFStdDev &form, const QString &table)
{
    return open(form, [&](TFLog &log) { log.showDeletedRows(table); });
}
