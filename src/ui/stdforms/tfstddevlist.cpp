// The standard list form: the list re-query, grid filter and sort, counter and action rules, rights,
// menu, keyboard, closing, printing and the other list-page actions.
#include "fieldbinder.h"
#include "menutooltips.h"
#include "formservices.h"
#include "tflog.h"
#include "tfstddev.h"

#include "datamodule/paramstore.h"
#include "services/services.h"
#include "datamodule/runvalues.h"
#include "datamodule/schemaupkeep.h"
#include "datamodule/sqlroutines.h"
#include "datamodule/tfsdm.h"
#include "database/connectionstring.h"
#include "dataset/ddsetmodel.h"
#include "dataset/tddset.h"
#include "dialogs/userdialogs.h"
#include "grid/datagrid.h"
#include "grid/gridfiltersql.h"
#include "security/passwords.h"
#include "security/rights.h"
#include "stdforms/formmenu.h"
#include "stdforms/listrefresh.h"
#include "stdforms/stdformtexts.h"
#include "translation/translate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>

// ---- re-query -------------------------------------------------------------------------------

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
    // 3. A pending change is saved before the list is read again.
    if (StartPage == ListPage)
        commitEdits();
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

// ---- current record, counter, states --------------------------------------------------------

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
    if (tDBG->state() != TDDSet::State::Insert || tDBG->Modified())
        return false;
    m_binder->commit();
    if (tDBG->Modified())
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
    // Rows still being read while idle are counted when they arrive.
    int count = ds.AllFetched() ? ds.RecordCount() : ds.FetchedCount();
    if (inserting)
        --count;
    m_lastCounterCount = ds.FetchedCount();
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
    const auto allows = [&ds](TDDSet::UpdateKind kind) { return !ds.ReadOnly && ds.eAllowedUpdateKinds.testFlag(kind); };
    AEkle->setEnabled(RightAdd && allows(TDDSet::ukInsert) && !m_listLocked);
    AYenile->setEnabled(RightEdit && !empty && allows(TDDSet::ukModify) && !editing);
    ASil->setEnabled(RightDelete && !empty && allows(TDDSet::ukDelete) && browsing && !m_listLocked);
    ASec->setEnabled(RightSelect && !empty && browsing);
    ACogalt->setEnabled(RightClone && !empty && allows(TDDSet::ukInsert) && browsing && !m_listLocked);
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
    if (active && ds.FetchedCount() != m_lastCounterCount)
        RecordNoShow();
}

// ---- rights and menu ------------------------------------------------------------------------

void TFStdDev::ApplyRights(const QString &groupCode, const QString &caption, QMenuBar *menu)
{
    RightAdd = RightEdit = RightDelete = RightSelect = RightClone = RightPrint = RightList = RightDetail = true;
    if (RightsSystemActive()) {
        ShowStatus(RightsStatusText(groupCode, caption), 0);
        const FormRights r = ActionRights(groupCode, caption, User().rightsLevel);
        RightAdd = r.ekle;
        RightEdit = r.yenile;
        RightDelete = r.sil;
        RightSelect = r.sec;
        RightClone = r.cogalt;
        RightPrint = r.yazdir;
        RightList = r.rapor;
        RightDetail = r.detay;
        m_menuRights = MenuRights(groupCode, caption, User().rightsLevel);
    } else {
        m_menuRights = FormRights();
    }
    applyMenuRights(menu);
    // A form without a record page edits in its list grid, as far as the rights allow.
    if (!hasRecordPage()) {
        const bool writable = !tDBG->ReadOnly;
        DBG->setEditingAllowed(RightEdit && writable);
        DBG->setInsertingAllowed(RightAdd && writable);
        setDsDBGAutoEdit(RightEdit && writable);
    }
    updateActions();
}

void TFStdDev::applyMenuRights(QMenuBar *menu)
{
    if (!menu)
        return;
    ShowMenuBarReasons(menu);
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setEnabled(m_menuRights.menuItem(i));
        // A greyed item says why.
        SetMenuItemReason(items.at(i), MenuItemRefusalReason(m_menuRights, i, User().groupCode, windowTitle(),
                                                             User().rightsLevel));
    }
}

void TFStdDev::BuildFormMenu()
{
    const QVector<FormMenuItem> items = LoadFormMenu(objectName());
    // Items made earlier from the table go, also when the table holds none any more; designed items
    // stay, and lose the commands given to them.
    qDeleteAll(m_generatedMenuItems);
    m_generatedMenuItems.clear();
    // Inner menus were made after their outer ones: the last made goes first.
    while (!m_generatedMenus.isEmpty())
        delete m_generatedMenus.takeLast();
    for (const QMetaObject::Connection &c : qAsConst(m_reusedItemRuns))
        disconnect(c);
    m_reusedItemRuns.clear();
    if (items.isEmpty())
        return;
    const auto subMenu = [this](const QString &title, QWidget *owner) {
        auto *menu = new QMenu(title, owner);
        m_generatedMenus << menu;
        return menu;
    };
    const auto runsCommand = [this](QAction *a, int id) {
        a->setProperty("tag", id);
        return connect(a, &QAction::triggered, this, [this, id] {
            const QString command = MenuCommand(id);
            MenuCommandRunner *runner = service<MenuCommandRunner>();
            if (!command.isEmpty() && runner)
                runner->runCommand(*this, command);
        });
    };
    // Each row reuses the item of its caption the menu already has (a designed one), at any depth,
    // or adds one; either way a click runs the row's command.
    std::function<void(QWidget *, const QVector<FormMenuItem> &)> addItems;
    addItems = [&](QWidget *menu, const QVector<FormMenuItem> &rows) {
        for (const FormMenuItem &row : rows) {
            QAction *existing = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == row.caption)
                    existing = a;
            if (!existing) {
                auto *a = new QAction(row.caption, menu);
                runsCommand(a, row.id);
                m_generatedMenuItems << a;
                menu->addAction(a);
                if (!row.children.isEmpty()) {
                    a->setMenu(subMenu(row.caption, menu));
                    addItems(a->menu(), row.children);
                }
                continue;
            }
            m_reusedItemRuns << runsCommand(existing, row.id);
            if (!existing->menu() && !row.children.isEmpty())
                existing->setMenu(subMenu(row.caption, menu));
            if (existing->menu())
                addItems(existing->menu(), row.children);
        }
    };
    addItems(StdMenu, items);
}

QVector<MenuDesignNode> TFStdDev::designedMenuTree() const
{
    std::function<QVector<MenuDesignNode>(const QWidget *)> nodesOf;
    nodesOf = [&](const QWidget *menu) {
        QVector<MenuDesignNode> out;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || m_generatedMenuItems.contains(a))
                continue;
            MenuDesignNode n;
            n.caption = a->text();
            n.componentName = a->objectName();
            if (a->menu() && !m_generatedMenus.contains(a->menu())) {
                if (n.componentName.isEmpty())
                    n.componentName = a->menu()->objectName();
                n.children = nodesOf(a->menu());
            }
            out.append(n);
        }
        return out;
    };
    return nodesOf(StdMenu);
}

// ---- keyboard -------------------------------------------------------------------------------

static bool insideGrid(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w))
            return true;
    return false;
}

// An editor open inside a grid (a cell or a filter-row cell): its own keys come first.
static bool editorInsideGrid(QWidget *w)
{
    if (!w || qobject_cast<QAbstractItemView *>(w))
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(p))
            return w != view->viewport();
    return false;
}

bool TFStdDev::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && RDBD && watched->isWidgetType() && m_switchingPage == 0) {
        auto *w = static_cast<QWidget *>(watched);
        if ((w == RDBD || RDBD->isAncestorOf(w)) && tDBG->state() == TDDSet::State::Insert) {
            // The record grid's rows need the new record's key: it is saved first.
            m_binder->commit();
            if (!tDBG->Post()) {
                ShowInfo(tDBG->LastError());
                QTimer::singleShot(0, this, [this] { focusPreviousChild(); });
            } else if (RecordDataSet) {
                ReopenDataSet(*RecordDataSet);
            }
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != this)
        return false;
    // A key travels up the parents of its receiver; the form sees it once, at the focus widget.
    QWidget *focus = QApplication::focusWidget();
    if (w != (focus && focus->window() == this ? focus : static_cast<QWidget *>(this)))
        return false;
    return FormKeyDown(static_cast<QKeyEvent *>(event));
}

bool TFStdDev::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QWidget *focus = QApplication::focusWidget();
    // Ctrl+Shift+F12 (calculator) and Ctrl+Shift+F11 (phone book) belong to subsystems not built
    // into the station; the keys do nothing here.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_F12 || key == Qt::Key_F11))
        return true;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Esc cancels the typing in an editor; only outside one does it close the page or the form.
        if ((!isBrowsing() && tDBG->Active()) || editorInsideGrid(focus))
            return false;
        if (activePage() == ListPage || StartPage >= 1)
            close();
        else
            showPage(ListPage);
        return true;
    }
    if ((key == Qt::Key_End || key == Qt::Key_Home) && mods == Qt::NoModifier && activePage() == ListPage
        && !qobject_cast<QLineEdit *>(focus) && !qobject_cast<QAbstractSpinBox *>(focus)) {
        if (key == Qt::Key_End)
            ASonKayitExecute();
        else
            AIlkKayitExecute();
        return true;
    }
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier)
        return true;
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier && activePage() == RecordPage) {
        tDBG->Edit();
        m_binder->commit();
        if (!tDBG->Post()) {
            ShowInfo(tDBG->LastError());
            return true;
        }
        bool inserted = false;
        {
            RowGuard guard(this);
            inserted = tDBG->Insert();
        }
        if (inserted)
            RecordShow();
        return true;
    }
    auto *combo = qobject_cast<QComboBox *>(focus);
    if (!combo && focus && focus->parentWidget())
        combo = qobject_cast<QComboBox *>(focus->parentWidget());
    const QString field = combo ? combo->property("dataField").toString() : QString();
    if (combo && key == Qt::Key_Delete && mods == Qt::NoModifier && !combo->currentText().isEmpty()) {
        if (!field.isEmpty()) {
            if (tDBG->state() == TDDSet::State::Browse && m_autoEdit)
                tDBG->Edit();
            tDBG->SetValue(field, QVariant());
            m_binder->refresh();
        } else {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->clearEditText();
            combo->showPopup();
        }
        return true;
    }
    if (combo && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier && !combo->view()->isVisible()
        && !field.isEmpty()) {
        combo->showPopup();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (combo && combo->view()->isVisible())
            return false;
        if (insideGrid(focus)) {
            if (activePage() == ListPage)
                RecordNoShow();
            return false;
        }
        if (qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus))
            return false;
        m_binder->commit();
        focusNextChild();
        return true;
    }
    return false;
}

void TFStdDev::keyPressEvent(QKeyEvent *event)
{
    // Esc is the form's (FormKeyDown); the dialog must not reject on it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TFormML::keyPressEvent(event);
}

// ---- closing --------------------------------------------------------------------------------

void TFStdDev::done(int result)
{
    if (m_closing)
        return;
    if (!FormCloseQuery())
        return;
    m_closing = true;
    FormClose();
    TFormML::done(result);
    m_closing = false;
}

bool TFStdDev::FormCloseQuery()
{
    // 1. Closing with an unsaved record asks first.
    if (activePage() == RecordPage && tDBG->Active() && !isBrowsing()
        && !AskConfirm(Translate(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"))))
        return false;
    // 2. Errors of the script are ignored here.
    RunScriptEvent(QStringLiteral("onFormBeforeClose"));
    return true;
}

void TFStdDev::FormClose()
{
    // 3. What is still typed in an open editor is saved with the rest; a new row nobody typed into goes.
    commitEdits();
    dropUntouchedInsert();
    if (tDBG->Active() && !isBrowsing()) {
        if (!tDBG->Post()) {
            ShowInfo(tDBG->LastError() + Translate(QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı.")));
            tDBG->Cancel();
        }
    }
    // 4. The datasets are closed, unsaved detail and record changes dropped.
    {
        RowGuard guard(this);
        tDBG->Close();
    }
    ShowStatus(QString(), 0);
    if (hasDetailPage() && DetailDataSet) {
        DetailDataSet->Cancel();
        DetailDataSet->Close();
    }
    if (RecordDataSet && RecordDataSet->Active()) {
        RecordDataSet->Cancel();
        RecordDataSet->Close();
    }
    // 5. The form leaves pick mode.
    // (6. and 7., the tab host, belong to the form registry, which listens to finished().)
    SelectMode = false;
}

// ---- list-page actions ----------------------------------------------------------------------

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

void TFStdDev::AKayitGecmisiExecute()
{
    TDDSet *ds = activeDataSet();
    if (!ds || !ds->Active())
        return;
    const QString table = StripBrackets(ds->TableNameFind());
    TFLog log(this);
    if (RightsSystemActive() && !CanList(User().groupCode, log.windowTitle())) {
        const QString custom = ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
        ShowInfo(custom.isEmpty() ? User().groupCode + QStringLiteral(" Kodlu Grup veya Kullanıcının ") + log.windowTitle()
                                        + QStringLiteral(" Formunu Açma Yetkisi Yok")
                                  : custom);
        return;
    }
    log.StartPage = ListPage;
    log.ShownModally = true;
    // An empty list has no record to show the history of: the table's deleted records are offered.
    if (ds->IsEmpty())
        log.showDeletedRows(table);
    else
        log.showRecordHistory(ds->AsString(ds->FieldName(0)), table);
    log.exec();
    if (log.restoredCount() > 0) {
        // The records put back show in the list.
        {
            RowGuard guard(this);
            ReopenDataSet(*ds);
        }
        if (ds == tDBG)
            syncGridToDataSet();
    }
}

void TFStdDev::AYetkilerExecute()
{
    if (!AskSystemPassword())
        return;
    if (RightsForm *rights = service<RightsForm>())
        rights->openRights(*this, RightsFormFilter(windowTitle()));
}

void TFStdDev::ARaporlamaExecute()
{
    if (!AskPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return;
    TDDSet *ds = activeDataSet();
    if (!ds)
        return;
    SendSqlToReportDesigner(ds->CommandText);
}

void TFStdDev::AFormDizaynExecute()
{
    if (ReadParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) == QLatin1String("0")) {
        raiseError(QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil"));
        return;
    }
    if (!Settings.designFlag) {
        ShowInfo(Translate(QStringLiteral("Bu Form İçin Tasarim Aktif Değil !")));
        return;
    }
    if (RuntimeDesigner *designer = service<RuntimeDesigner>())
        designer->startDesign(*this);
}

void TFStdDev::AMenuTasarimExecute()
{
    // The menus are stored for every user: guarded like the form list.
    if (!AskSystemPassword() || !MenuDesignAllowed(User().groupCode))
        return;
    BuildFormMenu();
    MenuDesigner *designer = service<MenuDesigner>();
    if (designer && designer->designMenu(*this)) {
        BuildFormMenu();
        applyMenuRights(StdMenu);
    }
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
    m_lastShowSql = ShowSqlText(tDBG->CommandText, part(DetailDataSet, DBD != nullptr), part(RecordDataSet, RDBD != nullptr),
                                database);
    Dialogs().showMessage(m_lastShowSql);
}

bool TFStdDev::RunScriptEvent(const QString &)
{
    // A form has a script only once the runtime designer stored one for it.
    return false;
}

void TFStdDev::raiseError(const QString &message)
{
    Dialogs().showError(Translate(message));
}

// ---- printing -------------------------------------------------------------------------------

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
