// The standard list form's life: construction, the creation steps, the first showing (window and
// label settings, hidden pages, the missing-table repair) and the list's column layout.
#include "ui/stdforms/tfstddev.h"
#include "ui/formscript/formscript.h"
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/menutooltips.h"

#include "core/database/connectionstring.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/userdialogs.h"
#include "ui/grid/datagrid.h"
#include "core/security/passwords.h"
#include "core/security/rights.h"
#include "core/services/services.h"
#include "core/stdforms/listrefresh.h"
#include "core/stdforms/recordediting.h"
#include "core/stdforms/selectedkey.h"
#include "core/stdforms/stdformtexts.h"
#include "core/services/translate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

GridFieldKind gridKindOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return GridFieldKind::Integer;
    case FieldType::Float:
    case FieldType::BCD:
        return GridFieldKind::Float;
    case FieldType::Currency:
        return GridFieldKind::Currency;
    case FieldType::Boolean:
        return GridFieldKind::Boolean;
    case FieldType::Date:
        return GridFieldKind::Date;
    case FieldType::DateTime:
        return GridFieldKind::DateTime;
    case FieldType::Time:
        return GridFieldKind::DateTime;
    case FieldType::Blob:
        return GridFieldKind::Other;
    default:
        return GridFieldKind::Text;
    }
}
}   // namespace

TFStdDev::TFStdDev(QWidget *parent) : TFormML(parent)
{
    setObjectName(QStringLiteral("FStdDev"));
    // Every open form has its own task-bar button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(900, 600);

    m_ownList.reset(new TDDSet(nullptr, QStringLiteral("tDBG")));
    tDBG = m_ownList.get();
    m_ownDetail.reset(new TDDSet(nullptr, QStringLiteral("TDBD")));
    TDBD = m_ownDetail.get();
    if (TFSDM *dm = TFSDM::instance())
        tDBG->setConnection(dm->DB);
    dsDBG = new TDDSetModel(tDBG, this);
    // A row typed in the grid is stored once, when it is left or saved, with all its values.
    dsDBG->setAutoPost(false);
    dsDBG->setObjectName(QStringLiteral("dsDBG"));
    dsDBG->setKeepColumnsWhileClosed(true);
    MainDataSet = tDBG;

    buildActions();
    buildPages();
    buildBars();
    buildMenus();
    updateMnemonics();
    connectGrid();
    applyRowStyles();

    m_binder = new FieldBinder(tDBG, this);
    connect(m_binder, &FieldBinder::editStarted, this, &TFStdDev::afterStateChange);

    // The list dataset's events as the form handles them. A derived form that sets one of these
    // keeps the standard behaviour by calling the form's handler itself.
    tDBG->BeforeOpen = [this](TDDSet &) {
        tDBGBeforeOpen();
        return true;
    };
    tDBG->BeforePost = [this](TDDSet &ds) {
        RunScriptEvent(QStringLiteral("onRecordBeforePost"));
        // The dataset's own required marks (those chosen with "Zorunlu Alanları Seç" count at once).
        for (const QString &name : m_requiredNow.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int i = ds.FieldIndex(name.trimmed());
            if (i < 0)
                continue;
            const QVariant v = ds.Value(i);
            if (v.isNull() || v.toString().isEmpty()) {
                Dialogs().showError(RequiredFieldMessage(displayLabel(ds.FieldName(i))));
                focusField(ds.FieldName(i));
                return false;
            }
        }
        return true;
    };
    tDBG->AfterPost = [this](TDDSet &) {
        RunScriptEvent(QStringLiteral("onRecordAfterPost"));
        afterStateChange();
    };
    tDBG->BeforeDelete = [this](TDDSet &) {
        RunScriptEvent(QStringLiteral("onRecordBeforeDelete"));
        return true;
    };
    tDBG->AfterDelete = [this](TDDSet &) {
        RunScriptEvent(QStringLiteral("onRecordAfterDelete"));
        afterStateChange();
    };
    tDBG->AfterCancel = [this](TDDSet &) {
        DoAfterCancel();
        afterStateChange();
    };
    tDBG->AfterEdit = [this](TDDSet &) { afterStateChange(); };
    tDBG->AfterInsert = [this](TDDSet &ds) {
        // What the new row holds before anyone types: its defaults and its number.
        m_insertedValues = RecordValues(ds);
        afterStateChange();
    };
    tDBG->AfterOpen = [this](TDDSet &) { afterStateChange(); };
    tDBG->AfterClose = [this](TDDSet &) { afterStateChange(); };
    TDBD->BeforeOpen = [this](TDDSet &) {
        TDBDBeforeOpen();
        return true;
    };

    // The enable rules are also run while idle, for changes made behind the form's back.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            updateActions();
    });
    m_idleTimer->start();

    // The form sees keys before its controls.
    qApp->installEventFilter(this);
    updateActions();
}

TFStdDev::~TFStdDev()
{
    qApp->removeEventFilter(this);
    // The grids go first (a grid whose model vanished while it is hidden would rebuild its filter
    // row in the middle of the hiding), then their models, then the datasets they watch.
    hide();
    delete PC;
    PC = nullptr;
    delete m_recordModel;
    delete m_detailModel;
    delete dsDBG;
    dsDBG = nullptr;
    dsDBD = nullptr;
}

TFStdDev *TFStdDev::ForTable(const QString &table, const QString &filter, const QString &caption, QWidget *parent,
                             const QString &formName)
{
    auto *form = new TFStdDev(parent);
    form->setObjectName(formName.isEmpty() ? table : formName);
    form->tDBG->eTableName = table;
    form->tDBG->eFilter = filter;
    form->setWindowTitle(caption.isEmpty() ? table + QStringLiteral(" Listesi") : caption);
    return form;
}

void TFStdDev::ensureCreated()
{
    if (!m_created)
        FormCreate();
}

void TFStdDev::FormCreate()
{
    if (m_created)
        return;
    m_created = true;
    // 1. The list page first.
    PC->setCurrentWidget(TSG);
    // 2. A plain form made by the by-name opener takes the requested name.
    if (objectName().toUpper() == QLatin1String("FSTDDEV") && !RequestedFormName().isEmpty())
        setObjectName(RequestedFormName());
    // 3. The forms table gets its newer columns, once per database.
    UpgradeFormsTable();
    // 4. The date bar starts on the range its tag asks for (day, month, year or none).
    applyDateBarDefault();
    // 5. The list dataset is the form's main dataset, on the data module's connection when it has none.
    MainDataSet = tDBG;
    if (TFSDM *dm = TFSDM::instance())
        if (!tDBG->Connection())
            tDBG->setConnection(dm->DB);
    // 7. No tab or date filter yet. (6: the layout file's name follows the form's name, see layoutFile)
    TabFilterSql.clear();
    DateRangeSql.clear();
    // 8. The form's saved design is read (or defaults made) and applied to the window, grids and labels.
    FormDesign design;
    design.name = objectName();
    // The form's row is the same in every language.
    design.caption = OwnCaption(this);
    design.maximized = windowState().testFlag(Qt::WindowMaximized);
    design.listGridEditable = DBG->editingAllowed();
    design.detailGridEditable = DBD && DBD->editingAllowed();
    design.tableName = tDBG->eTableName;
    design.filter = tDBG->eFilter;
    design.columns = tDBG->eColumns;
    design.order = tDBG->eOrder;
    design.width = width();
    design.height = height();
    design.dateBarCaption = PStdT->windowTitle();
    design.listFields = ListColumnNames(*tDBG);
    Settings = ReadFormValues(design);
    if (!Settings.rowFound) {
        Settings.listTitle = Settings.recordTitle = Settings.detailTitle = windowTitle();
        Settings.maxRecords =
            ReadParam(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"), QStringLiteral("1000"));
    }
    m_requiredNow = Settings.requiredFields;
    applyWindowSettings();
    if (Settings.rowFound) {
        DBG->setEditingAllowed(Settings.listGridInput);
        DBG->setInsertingAllowed(Settings.listGridInput);
        if (DBD) {
            DBD->setEditingAllowed(Settings.detailGridInput);
            DBD->setInsertingAllowed(Settings.detailGridInput);
        }
    }
    PStdT->setVisible(!Settings.dateField.isEmpty());
    applyLabelOverrides();
    // 9. A detail table in the design gets its detail dataset, keyed on the master row.
    if (!Settings.detailTable.isEmpty())
        wireDetail();
    // 10. The form's stored script, when design is on for the station and for this form.
    if (ReadParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1"))
            != QLatin1String("0")
        && Settings.designFlag) {
        // The stored controls first: the script names them.
        if (FormDesignLoader *designs = service<FormDesignLoader>())
            designs->loadDesign(*this);
        m_script = std::make_unique<FormScript>(this);
        m_script->addDataSet(QStringLiteral("tDBG"), tDBG);
        m_script->addDataSet(QStringLiteral("TDBD"), TDBD);
        if (!m_script->loadStored(objectName()))
            m_script.reset();
    }
    // 11. The tab strip is built from the design's tab field.
    buildTabs();
}

void TFStdDev::applyWindowSettings()
{
    if (!Settings.rowFound)
        return;
    if (Settings.maximized()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(Settings.width > 100 ? Settings.width : width(), Settings.height > 100 ? Settings.height : height());
}

void TFStdDev::applyLabelOverrides()
{
    for (const auto &pair : ParseLabelOverrides(Settings.labelOverrides)) {
        QObject *o = objectName() == pair.first ? this : findChild<QObject *>(pair.first);
        if (!o)
            continue;
        if (auto *label = qobject_cast<QLabel *>(o))
            label->setText(pair.second);
        else if (auto *button = qobject_cast<QAbstractButton *>(o))
            button->setText(pair.second);
        else if (auto *action = qobject_cast<QAction *>(o))
            action->setText(pair.second);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setWindowTitle(pair.second);
    }
}

void TFStdDev::translationStep()
{
    // The form is translated in its own show step (after the rights).
}

void TFStdDev::formShow()
{
    ensureCreated();
    m_showing = true;
    // Tool bars give their buttons no keyboard focus; here Tab reaches them (after the grid).
    for (QToolBar *bar : findChildren<QToolBar *>())
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            if (button->focusPolicy() == Qt::NoFocus && button->defaultAction())
                button->setFocusPolicy(Qt::TabFocus);
    // 1. Reports of this form live in their own folder.
    ReportFolder = QStringLiteral("RPR/") + objectName() + QLatin1Char('/');
    // 2. The group-by box gets its Turkish prompt unless another language is in use.
    // In another language the grids' info texts are translated, as a translated grid row gives them.
    if (!Translation::active()) {
        DBG->setGroupByBoxText(QStringLiteral("Gruplama Alanı"));
    } else {
        DBG->setFilterRowHint(QLatin1Char('<') + Translate(QStringLiteral("Filtrelemek için burayi kullaniniz"))
                              + QLatin1Char('>'));
        DBG->setNoRowsText(QLatin1Char('<') + Translate(QStringLiteral("Listelenecek Kayıt Yok")) + QLatin1Char('>'));
        if (RDBD)
            RDBD->setFilterRowHint(Translate(QStringLiteral("Aramak Için Burayi Kullaniniz")));
        if (DBD)
            DBD->setFilterRowHint(Translate(QStringLiteral("Aramak Için Buraya Yaziniz")));
        for (DataGrid *grid : {DBG, RDBD, DBD})
            if (grid)
                grid->setNewItemRowText(Translate(QStringLiteral("Yeni bir kayıt eklemek için buraya basınız")));
    }
    // 3. The script's before-show event.
    RunScriptEvent(QStringLiteral("onFormBeforeShow"));
    {
        // 4. Hourglass while the form fills.
        CursorGuard wait(UserDialogs::Cursor::HourGlass);
        // 5. The branch box starts with the user's branches.
        if (branchBoxVisible())
            BESubeler->setText(User().branchList);
        // 7. The list is opened; a lost connection is tried once more, a broken table is repaired.
        if ((!tDBG->CommandText.isEmpty() || !tDBG->eTableName.isEmpty()) && !tDBG->Active() && !tDBG->eNotClrCT)
            tDBG->CommandText.clear();
        QString error;
        if (!refreshList(true, &error)) {
            if (IsConnectionFailure(error)) {
                if (TFSDM *dm = TFSDM::instance())
                    dm->DB->Close();
                QString again;
                if (!tDBG->Open(&again))
                    ShowInfo(again);
            } else {
                repairListTable(error);
            }
            RecordNoShow();
        }
        // 8. The grids take their saved column layouts.
        AlanlariOku();
        // 9. The start page is shown (never the detail page directly) and focused.
        const int page = StartPage == -1 ? RecordPage : StartPage;
        showPage(page == DetailPage ? ListPage : page);
        if (activePage() == ListPage) {
            DBG->setFocus();
            if (tDBG->Active() && !tDBG->IsEmpty() && tDBG->state() == TDDSet::State::Browse)
                DBG->setCurrentRow(tDBG->RecNo() < 0 ? 0 : tDBG->RecNo());
            if (DBG->filterRowVisible())
                DBG->focusFilterRow();
        } else {
            focusFirstControl();
        }
        // 10. Nothing is picked yet.
        RecordPicked = false;
        // 11. Pages the form has no use for are removed.
        pruneHiddenPages();
        // 12. The caption follows the start page; the detail page then opens, or the record page starts editing.
        if (StartPage == ListPage) {
            if (!listTitle().isEmpty())
                setCaptionBar(listTitle());
        } else if (StartPage == RecordPage || StartPage == -1) {
            if (!recordTitle().isEmpty()) {
                setCaptionBar(recordTitle());
                setCaptionBar(ExpandDetailTitle());
            }
        } else if (StartPage == DetailPage) {
            setCaptionBar(ExpandDetailTitle());
        }
        if (StartPage == DetailPage)
            ADetayExecute();
        else if (StartPage == RecordPage || StartPage == -1)
            setDsDBGAutoEdit(true);
        // 13. The user's rights for this form, by its own caption whatever language it shows.
        ApplyRights(User().groupCode, OwnCaption(this), StdMenu);
        // 14. Texts into the current language.
        TranslateForm(this);
        // 15. The form's name is recorded for the rights setup when asked to.
        RecordFormName(OwnCaption(this));
        // 16. Items made from TDMENU come under the menu's rights as well.
        BuildFormMenu();
        applyMenuRights(StdMenu);
        // The letters follow the captions as shown now (translated, overridden, the menu's items).
        updateMnemonics();
    }
    m_showing = false;
    // 17. The script's after-show event.
    RunScriptEvent(QStringLiteral("onFormAfterShow"));
    updateActions();
}

bool TFStdDev::repairListTable(const QString &openError)
{
    // An opener may have asked already; the person is not asked twice.
    if (m_repairAsked)
        return tDBG->Active();
    m_repairAsked = true;
    if (!AskYesNo(OpenRepairQuestion(openError, tDBG->name())))
        return false;
    QString repairError;
    if (!CreateMissingTable(*tDBG, &repairError)) {
        if (!repairError.isEmpty())
            ShowInfo(repairError);
        return false;
    }
    return true;
}

void TFStdDev::pruneHiddenPages()
{
    if (TSD && Settings.detailTable.isEmpty() && !DetailDataSet) {
        if (PC->currentWidget() == TSD)
            PC->setCurrentWidget(TSG);
        delete TSD;
        TSD = nullptr;
        DBD = nullptr;
    }
    if (TSR && Settings.recordPage == false) {
        const int panelChildren = Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
        const int pageChildren = TSR->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
        if (panelChildren == 3 && pageChildren == 1) {
            if (PC->currentWidget() == TSR)
                PC->setCurrentWidget(TSG);
            if (RecordDataSet)
                setRecordDataSet(nullptr);
            delete TSR;
            TSR = nullptr;
            Panel3 = nullptr;
            cxStdRGrid = nullptr;
            RDBDNavigator = nullptr;
            RDBD = nullptr;
            PAltToplam = nullptr;
            Panel5 = nullptr;
            m_recordForm = nullptr;
            m_panel3Layout = nullptr;
        }
    }
    if (cxStdRGrid)
        cxStdRGrid->setVisible(RecordDataSet != nullptr);
}

void TFStdDev::AlanlariOku()
{
    const QString file = layoutFile();
    const bool exists = QFile::exists(file);
    const auto restore = [&](DataGrid *grid, TDDSet *ds) {
        if (!grid || !ds)
            return;
        if (grid->columnCount() == 0 && !ds->Active()) {
            // The detail view's columns come from its dataset, opened for the purpose.
            if (ds->Open())
                ds->Close();
        }
        if (exists)
            grid->restoreLayoutFile(file, grid->objectName());
    };
    restore(DBG, tDBG);
    restore(RDBD, RecordDataSet);
    restore(DBD, DetailDataSet);
}

QString TFStdDev::layoutFile() const
{
    return LayoutFilePath(objectName());
}

void TFStdDev::ListeAlanlariniKaydet()
{
    if (ReadParam(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"), QStringLiteral("0"))
            == QLatin1String("1")
        && !AskSystemPassword())
        return;
    const QString file = layoutFile();
    for (DataGrid *g : {DBG, DBD, RDBD})
        if (g && g->model())
            g->saveLayoutFile(file, g->objectName());
}

void TFStdDev::columnsFromFields(DataGrid *grid, TDDSet *dataset)
{
    if (!grid || !dataset || !dataset->Active())
        return;
    QStringList names;
    for (int i = 0; i < dataset->FieldCount(); ++i)
        names << dataset->FieldName(i);
    if (m_columnsOf.value(grid) == names)
        return;
    m_columnsOf[grid] = names;
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        const TField *f = dataset->Field(i);
        grid->setColumnKind(f->FieldName, gridKindOf(f->DataType),
                            f->DataType == FieldType::Time ? QStringLiteral("HH:MM") : QString());
        if (!f->IsData())
            grid->setColumnLookup(f->FieldName, GridLookup(), f->Kind == FieldKind::Calculated);
        const QString label = FieldLabels.value(f->FieldName.toUpper());
        if (!label.isEmpty())
            grid->setColumnCaption(f->FieldName, label);
    }
    ColumnsCreated(grid);
    grid->markDesigned();
}

QString TFStdDev::displayLabel(const QString &field) const
{
    const QString label = FieldLabels.value(field.toUpper());
    if (!label.isEmpty())
        return label;
    const GridColumn c = DBG->column(field);
    return c.field.name.isEmpty() ? field : c.field.displayCaption();
}
