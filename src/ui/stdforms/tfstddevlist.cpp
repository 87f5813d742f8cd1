// The standard list form's list: the re-query, grid filter and sort, tabs, the grid's current row,
// the record counter and the actions' enable rules, printing and the list-page actions.
#include "ui/stdforms/tfstddev.h"
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/menutooltips.h"

#include "core/database/connectionstring.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/userdialogs.h"
#include "ui/grid/datagrid.h"
#include "core/grid/gridfiltersql.h"
#include "core/services/services.h"
#include "core/stdforms/listrefresh.h"
#include "core/stdforms/recordediting.h"
#include "core/stdforms/stdformtexts.h"
#include "core/stdforms/tabstrip.h"
#include "core/services/translate.h"

#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QToolBar>

void TFStdDev::RefreshList()
{
    refreshList(false, nullptr);
}

bool TFStdDev::refreshList(bool fromShow, QString *openError)
{
    // 1. SQL wait cursor while the list is read.
    CursorGuard wait(UserDialogs::Cursor::SqlWait);
    // 2. The list dataset is the form's main dataset.
    MainDataSet = tDBG;
    TDDSet &ds = *tDBG;
    // 3. A pending change is saved before the list is read again (a new row nobody typed into goes).
    if (StartPage == ListPage) {
        commitEdits();
        dropUntouchedInsert();
    }
    if (StartPage == ListPage && ds.Modified()) {
        if (!ds.Post()) {
            raiseError(Translate(QStringLiteral("Kayıt yapılamadı : ")) + ds.LastError());
            return true;
        }
    }
    // 4. The date bar's range, when the form has a date field and the bar is shown.
    if (!Settings.dateField.isEmpty() && !PStdT->isHidden() && !SDTP1->isHidden() && !SDTP2->isHidden()
        && dateOf(SDTP1).isValid() && dateOf(SDTP2).isValid())
        DateRangeSql = DateRangeCondition(Settings.dateField, dateOf(SDTP1), dateOf(SDTP2));
    // 5. The grid, date and tab filters make one condition.
    const QString f = ComposeFormFilter(GridFilterSql, DateRangeSql, TabFilterSql);
    // 7. The branch condition, from the branch box or the user's branches.
    BranchConditionInput branch;
    branch.fields = ListColumnNames(ds);
    branch.subeZorunlu = ds.eSubeZorunlu;
    branch.boxVisible = branchBoxVisible();
    branch.boxCodes = BESubeler->text();
    branch.userCodes = User().branchList;
    const QString b = BranchCondition(branch);
    // 6., 8., 9. The list is read again with both conditions, capped when unfiltered.
    ListRefreshOutcome outcome;
    {
        RowGuard guard(this);
        outcome = RefreshListDataSet(ds, f, b, Settings.maxRecords);
    }
    if (outcome.failed) {
        if (fromShow) {
            if (openError)
                *openError = outcome.error;
            return false;
        }
        ShowInfo(outcome.error);
        QString repairError;
        AddMissingFields(ds, &repairError);
        if (!repairError.isEmpty())
            ShowInfo(repairError);
    }
    if (outcome.reopened || outcome.opened)
        syncGridToDataSet();
    // 10. The record counter.
    RecordNoShow();
    return true;
}

void TFStdDev::onGridFilterChanged(const GridFilterList &filter)
{
    GridFilterSqlOptions options;
    if (TKorvaneDB *db = tDBG->Connection())
        options.dialect = &db->dialect();
    const GridFilterSqlResult r = GridFilterToSql(filter, DBG->fieldSet(), options);
    if (!r.ok()) {
        // A value that does not fit its column: the list is not read with another meaning.
        ShowStatus(r.error, 0);
        return;
    }
    GridFilterSql = r.sql;
    RefreshList();
}

void TFStdDev::onGridSortChanged(const GridSortColumns &sort)
{
    RowGuard guard(this);
    if (!tDBG->Active())
        tDBG->Open();
    const QString order = GridSortToSql(sort, DBG->fieldSet());
    if (order.isEmpty())
        return;
    tDBG->Close();
    tDBG->eOrder = order;
    RefreshList();
}

void TFStdDev::AListeyiYenileExecute()
{
    if (!tDBG->Active()) {
        RefreshList();
        return;
    }
    // A change being typed is saved first; a refused one keeps the list as it is.
    commitEdits();
    dropUntouchedInsert();
    if (!isBrowsing() && !tDBG->Post()) {
        if (!tDBG->LastError().isEmpty())
            Dialogs().showError(tDBG->LastError());
        return;
    }
    QVector<int> keyFields = tDBG->KeyFields();
    QVariantList key;
    const int row = tDBG->RecNo();
    if (row >= 0 && !tDBG->IsEmpty())
        for (int f : keyFields)
            key << tDBG->ValueAt(row, f);
    {
        RowGuard guard(this);
        ReopenDataSet(*tDBG);
    }
    RefreshList();
    if (key.isEmpty() || !tDBG->Active())
        return;
    // The same record again, wherever the new reading put it.
    const int r = tDBG->FindRow(keyFields, key);
    if (r < 0)
        return;
    if (tDBG->RecNo() != r) {
        RowGuard guard(this);
        tDBG->MoveTo(r);
    }
    syncGridToDataSet();
}

void TFStdDev::onTabChanged(int index)
{
    if (index < 0 || Settings.tabField.isEmpty())
        return;
    CursorGuard wait(UserDialogs::Cursor::SqlWait);
    QString error;
    TabFilterSql = TabStrip::filterFor(TabG->tabText(index), Settings.tabField, &error);
    if (!error.isEmpty()) {
        raiseError(error);
        return;
    }
    RefreshList();
}

void TFStdDev::onGridCurrentRowChanged(int row)
{
    if (m_rowGuard > 0 || !tDBG->Active() || row < 0 || row == tDBG->RecNo())
        return;
    const int inserted = tDBG->RecNo();
    if (dropUntouchedInsert() && row > inserted)
        --row;
    if (!tDBG->MoveTo(row)) {
        // The pending change could not be saved: the grid goes back to the record being edited.
        if (!tDBG->LastError().isEmpty())
            ShowInfo(tDBG->LastError());
        syncGridToDataSet();
        return;
    }
    afterScroll();
}

bool TFStdDev::dropUntouchedInsert()
{
    if (tDBG->state() != TDDSet::State::Insert)
        return false;
    m_binder->commit();
    // An editor closed without typing leaves an empty text behind: that is no typing.
    if (tDBG->Modified() && !RecordUntouched(*tDBG, m_insertedValues))
        return false;
    RowGuard guard(this);
    tDBG->Cancel();
    return true;
}

void TFStdDev::syncGridToDataSet()
{
    if (!tDBG->Active())
        return;
    {
        RowGuard guard(this);
        const int row = tDBG->RecNo();
        if (row >= 0 && DBG->currentRow() != row)
            DBG->setCurrentRow(row);
    }
    afterScroll();
}

void TFStdDev::afterScroll()
{
    RecordNoShow();
    if (activePage() == DetailPage && !m_inPreview)
        reopenDetail();
    m_binder->refresh();
    updateActions();
    emit dataStateChanged();
}

void TFStdDev::afterStateChange()
{
    SBarPanel0->setText(Translate(DataSetStateCaption(tDBG->state())));
    RecordNoShow();
    m_binder->refresh();
    updateActions();
    emit dataStateChanged();
}

void TFStdDev::RecordNoShow()
{
    TDDSet &ds = *tDBG;
    if (!ds.Active()) {
        mnuRecInfo->setText(RecordCounterText(false, -1, 0, false));
        m_lastCounterCount = -1;
        return;
    }
    const bool inserting = ds.state() == TDDSet::State::Insert;
    // A long list's own count once it is known; until then the rows read so far.
    const int known = ds.KnownCount();
    int count = known >= 0 ? known : ds.FetchedCount();
    m_lastCounterCount = count;
    if (inserting)
        --count;
    mnuRecInfo->setText(RecordCounterText(true, ds.RecNo(), count, inserting));
}

bool TFStdDev::isBrowsing() const
{
    return tDBG->state() == TDDSet::State::Browse;
}

void TFStdDev::updateActions()
{
    TDDSet &ds = *tDBG;
    const bool active = ds.Active();
    const bool empty = !active || ds.IsEmpty();
    const TDDSet::State state = ds.state();
    const bool browsing = state == TDDSet::State::Browse;
    const bool editing = state == TDDSet::State::Edit || state == TDDSet::State::Insert;
    const auto allows = [&ds](TDDSet::UpdateKind kind) {
        return !ds.ReadOnly && ds.eAllowedUpdateKinds.testFlag(kind);
    };
    AEkle->setEnabled(RightAdd && allows(TDDSet::ukInsert) && !m_listLocked);
    AYenile->setEnabled(RightEdit && !empty && allows(TDDSet::ukModify) && !editing);
    ASil->setEnabled(RightDelete && !empty && allows(TDDSet::ukDelete) && browsing && !m_listLocked);
    ASec->setEnabled(RightSelect && !empty && browsing);
    ACogalt->setEnabled(RightClone && !empty && allows(TDDSet::ukInsert) && browsing && !m_listLocked);
    // A paste adds records: the add and edit rights, as "Ekle".
    mnuListeyiClipboardYapistir->setEnabled(RightAdd && RightEdit && allows(TDDSet::ukInsert) && !m_listLocked);
    ADetay->setEnabled(RightDetail);
    AYazdir->setEnabled(RightPrint);
    AListele->setEnabled(RightList);
    AKaydet->setEnabled(editing);
    const int row = ds.RecNo();
    AIlkKayit->setEnabled(active && row > 0);
    AOnceki->setEnabled(active && row > 0);
    const bool more = active && !empty && ds.FetchTo(row + 1);
    ASonraki->setEnabled(more);
    ASonKayit->setEnabled(more);
    if (active && (ds.KnownCount() >= 0 ? ds.KnownCount() : ds.FetchedCount()) != m_lastCounterCount)
        RecordNoShow();
}

DataGrid *TFStdDev::activeGrid() const
{
    switch (activePage()) {
    case RecordPage:
        return RDBD;
    case DetailPage:
        return DBD;
    default:
        return DBG;
    }
}

TDDSet *TFStdDev::activeDataSet() const
{
    switch (activePage()) {
    case RecordPage:
        return RecordDataSet;
    case DetailPage:
        return DetailDataSet;
    default:
        return tDBG;
    }
}

void TFStdDev::AFilitreExecute()
{
    if (activePage() == DetailPage)
        reopenDetail();
    else
        RefreshList();
}

void TFStdDev::BESubelerButtonClick()
{
    BESubeler->setText(PickBranches(BESubeler->text()));
    if (activePage() == ListPage)
        RefreshList();
    else if (activePage() == DetailPage)
        reopenDetail();
}

QString TFStdDev::showSqlText() const
{
    return m_lastShowSql;
}

void TFStdDev::AShowSQLExecute()
{
    const auto part = [](TDDSet *ds, bool exists) {
        ShowSqlPart p;
        p.exists = exists && ds;
        if (p.exists) {
            p.open = ds->Active();
            p.commandText = ds->CommandText;
        }
        return p;
    };
    QString database;
    if (TKorvaneDB *db = tDBG->Connection()) {
        database = ConnectionString::value(db->ConnectionString, QStringLiteral("Initial Catalog"));
        if (database.isEmpty())
            database = QFileInfo(db->database().databaseName()).fileName();
    }
    m_lastShowSql = ShowSqlText(tDBG->CommandText, part(DetailDataSet, DBD != nullptr),
                                part(RecordDataSet, RDBD != nullptr), database);
    Dialogs().showMessage(m_lastShowSql);
}

void TFStdDev::raiseError(const QString &message)
{
    Dialogs().showError(Translate(message));
}

QTextDocument *TFStdDev::buildPrintDocument() const
{
    auto *doc = new QTextDocument;
    QTextCursor cursor(doc);
    QTextCharFormat title;
    title.setFontFamily(QStringLiteral("Arial"));
    title.setFontPointSize(14);
    cursor.insertText(windowTitle(), title);
    cursor.insertBlock();
    DataGrid *grid = activeGrid();
    if (!grid || !grid->model())
        return doc;
    grid->fetchAll();
    const QStringList fields = grid->visibleFields();
    const int rows = grid->model()->rowCount();
    if (fields.isEmpty())
        return doc;
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setHeaderRowCount(1);
    QTextTable *table = cursor.insertTable(rows + 1, fields.size(), format);
    QTextCharFormat head;
    head.setFontWeight(QFont::Bold);
    for (int c = 0; c < fields.size(); ++c) {
        const GridField field = grid->column(fields.at(c)).field;
        table->cellAt(0, c).firstCursorPosition().insertText(field.displayCaption(), head);
        for (int r = 0; r < rows; ++r) {
            QTextCursor cell = table->cellAt(r + 1, c).firstCursorPosition();
            // A date or a number is read on one line: its column takes the width it needs.
            if (field.isDateKind() || field.kind == GridFieldKind::Integer || field.isFloatKind()) {
                QTextBlockFormat oneLine = cell.blockFormat();
                oneLine.setNonBreakableLines(true);
                cell.setBlockFormat(oneLine);
            }
            cell.insertText(grid->cellText(r, fields.at(c)));
        }
    }
    return doc;
}

void TFStdDev::AListeleExecute()
{
    if (!PrintAllowed())
        return;
    std::unique_ptr<QTextDocument> doc(buildPrintDocument());
    // Moving through the list while the preview reads it must not re-open the detail rows.
    m_inPreview = true;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("dxStdPrinter"));
    preview.setWindowTitle(windowTitle());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&doc](QPrinter *p) { doc->print(p); });
    preview.exec();
    m_inPreview = false;
}
