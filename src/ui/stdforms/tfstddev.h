#pragma once
#include "core/grid/gridfilter.h"
#include "core/security/rights.h"
#include "core/stdforms/formmenu.h"
#include "core/stdforms/formsettings.h"
#include "ui/translation/tformml.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class DataGrid;
class FieldBinder;
class FormScript;
class QAction;
class QDateEdit;
class QFormLayout;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QShortcut;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTextDocument;
class QTimer;
class QToolBar;
class QVBoxLayout;
class QWidgetAction;
class TDDSet;
class TDDSetModel;

// The base of every table form: one table in three pages (list, record, detail) with the same
// actions, toolbars, keyboard, rights, titles, record counter, filters and script hooks.
//
// Life: construct (a derived form sets its name with setObjectName, its list dataset's properties,
// columns, controls and menus in its constructor); the creation steps (FormCreate) run once, when an
// opener calls ensureCreated() or at the latest when the form is first shown; the show steps run at
// the first showing. exec() runs it modally, show() not. A save in a modal form and a pick end it with
// a result: QDialog::Accepted (mrOk) or 99 (a pick).
class TFStdDev : public TFormML
{
    Q_OBJECT
public:
    enum PageIndex { ListPage = 0, RecordPage = 1, DetailPage = 2 };
    static constexpr int PickResult = 99;

    explicit TFStdDev(QWidget *parent = nullptr);
    ~TFStdDev() override;

    // A plain form over one table, without a class of its own: named formName (the table name when
    // empty), captioned caption (table + " Listesi" when empty), its list dataset reading the table
    // with the given filter.
    static TFStdDev *ForTable(const QString &table, const QString &filter = QString(),
                              const QString &caption = QString(), QWidget *parent = nullptr,
                              const QString &formName = QString());

    // ---- structure and bars -----------------------------------------------------------------
    // Adds a control above the list grid (and shows the panel).
    void addListTopWidget(QWidget *widget);
    // Adds a control to the record page, above the standard content.
    void addRecordWidget(QWidget *widget, int stretch = 0);
    // A label/field layout on the record page, made on first use.
    QFormLayout *recordForm();
    // Binds a record-page control (line edit, memo, check box, combo box, spin box, date edit) to a
    // field of the list dataset.
    void bindField(QWidget *editor, const QString &field);
    FieldBinder *binder() const { return m_binder; }
    // Binds the record grid / detail grid to a dataset of the derived form (not owned).
    void setRecordDataSet(TDDSet *dataset);
    void setDetailDataSet(TDDSet *dataset);
    // Auto-edit of the list's data source: typing into a bound control starts editing.
    bool dsDBGAutoEdit() const { return m_autoEdit; }
    void setDsDBGAutoEdit(bool on);
    // The display label of a field (its label, the grid column's caption or its name); the grid's
    // captions and the names the required-field check gives.
    void setFieldLabel(const QString &field, const QString &label) { FieldLabels.insert(field.toUpper(), label); }
    QString displayLabel(const QString &field) const;
    void setBranchBoxVisible(bool visible);
    bool branchBoxVisible() const;
    // A date box's date; invalid when the box is empty.
    static QDate dateOf(const QDateEdit *box);
    static void setDateOf(QDateEdit *box, const QDate &date);
    // The lowest date of the date boxes, which stands for an empty box.
    static QDate emptyDate() { return QDate(1900, 1, 1); }

    // What callers outside the form family reach; the widgets themselves stay with the form.
    TDDSet *listDataSet() const { return tDBG; }   // tDBG: main connection, read as the grid scrolls
    TDDSetModel *listModel() const { return dsDBG; }
    TDDSet *detailDataSet() const { return TDBD; }
    TDDSet *mainDataSet() const { return MainDataSet; }
    TDDSet *detailGridDataSet() const { return DetailDataSet; }   // the dataset behind the detail grid
    DataGrid *listGrid() const { return DBG; }
    DataGrid *recordGrid() const { return RDBD; }
    DataGrid *detailGrid() const { return DBD; }
    QTabBar *tabBar() const { return TabG; }
    QWidget *listPage() const { return TSG; }
    QFrame *bottomBox() const { return GBAlt; }
    QWidget *recordGridBox() const { return cxStdRGrid; }
    QWidget *recordPage() const { return TSR; }   // null once pruned
    QWidget *detailPage() const { return TSD; }   // null once pruned
    QFrame *recordPanel() const { return Panel3; }
    QMenuBar *formMenuBar() const { return StdMenu; }
    QToolBar *captionToolBar() const { return BMBarCaption; }
    QToolBar *standardToolBar() const { return BMBarSmlStd; }
    QToolBar *dateBar() const { return PStdT; }
    QToolBar *navigatorBar() const { return BMBarDBNav; }
    QLabel *captionBar() const { return mnuFormCaption; }
    QLabel *recordCounter() const { return mnuRecInfo; }
    QLabel *countLabel() const { return LCount; }
    QDateEdit *firstDateBox() const { return SDTP1; }
    QDateEdit *lastDateBox() const { return SDTP2; }
    QLineEdit *branchBox() const { return BESubeler; }
    QStatusBar *formStatusBar() const { return SBar; }
    QLabel *statusPanel(int index) const { return index == 0 ? SBarPanel0 : SBarPanel1; }
    QMenu *toolsMenu() const { return mnuAraclar; }
    QMenu *listMenu() const { return mnuListe; }
    QMenu *languageMenu() const { return mnuDil; }
    // An action of the form by its component name ("AKaydet", "btnKaydetYeni" …); stops the program
    // with the name when the form has no such action.
    QAction *action(const QString &name) const;
    // Every action of the form, in the order of its action list.
    QList<QAction *> StdActList() const;

    // ---- form state --------------------------------------------------------------------------
    int StartPage = 0;   // 0 list, 1 record, 2 detail (-1: like 1, a new record)
    bool ShownModally = false;
    bool SelectMode = false;
    bool RecordPicked = false;
    bool SaveFromNavigation = false;
    // The user's rights for this form; all true until ApplyRights runs.
    bool RightAdd = true, RightEdit = true, RightDelete = true, RightSelect = true, RightClone = true,
         RightPrint = true, RightList = true, RightDetail = true;
    QString GridFilterSql;
    QString DateRangeSql;
    QString TabFilterSql;
    FormSettings Settings;   // the form's FORMLAR row, read at creation
    QString ReportFolder;   // the form's report folder, set at show

    // The current page (ListPage, RecordPage, DetailPage).
    int activePage() const;
    bool hasRecordPage() const { return TSR != nullptr; }
    bool hasDetailPage() const { return TSD != nullptr; }
    // Shows a page and runs PCChange.
    void showPage(int page);

    // ---- virtual operations, in slot order --------------------------------------------------
    virtual void BtnVazgecClick();   // cancel the record
    virtual void RecordNoShow();   // refresh the record counter
    virtual void PCChange();   // a page was switched
    virtual void AKaydetExecute();   // save
    virtual void RefreshList();   // re-query the list
    virtual void DoAfterSave() {}   // end of a save
    virtual void DoAfterCancel() {}   // the list dataset cancelled an edit
    // Deletes the list's current row; false with the reason (empty: refused silently).
    virtual bool DeleteListRow(QString *error);
    // Printing the list (the report chooser, the print preview); a form may refuse it (after its message).
    virtual bool PrintAllowed() { return true; }

    // Further overridable steps for derived forms.
    virtual void FormCreate();   // creation steps (run once; see ensureCreated)
    virtual void tDBGBeforeOpen() {}   // set the list dataset's properties before every opening
    virtual void TDBDBeforeOpen() {}   // the same for the detail dataset
    virtual void KapatExecute();   // "Kapa&t": by page close, cancel or back
    // Runs the script routine of that name; does nothing (false) while the form has no script.
    virtual bool RunScriptEvent(const QString &eventName);
    // A grid's columns were made from its dataset's fields (first open, or other fields): a derived
    // form sets captions, kinds, visibility, masks and summaries here; the result counts as designed.
    virtual void ColumnsCreated(DataGrid * /*grid*/) {}

    // The list's table could not be opened: asks once for this form whether to make it, and makes it.
    // True when the list is open now.
    bool repairListTable(const QString &openError);

    // Runs the creation steps once (openers call it after construction; showing calls it otherwise).
    void ensureCreated();
    bool created() const { return m_created; }

    // ---- operations --------------------------------------------------------------------------
    void AEkleExecute();
    void AYenileExecute();
    void AGorExecute();
    void ASecExecute();
    void ACogaltExecute();
    void ASilExecute();
    void AIlkKayitExecute();
    void AOncekiExecute();
    void ASonrakiExecute();
    void ASonKayitExecute();
    void ADetayExecute();
    void ADgeriExecute();
    void ADYenileExecute();
    void ARecSatirSilExecute();
    void btnKaydetYeniClick();
    void AFilitreExecute();
    void AListeleExecute();
    void AShowSQLExecute();
    // Re-reads the list from the database and stays on the row that was current (by its key).
    virtual void AListeyiYenileExecute();
    void AKayitGecmisiExecute();
    void AYetkilerExecute();
    void ARaporlamaExecute();
    void AFormDizaynExecute();
    void AMenuTasarimExecute();
    void BESubelerButtonClick();
    // False (after its message) when a required field is empty; only checks while the form is visible.
    bool ZorunluAlanKontrol();
    void RecordShow();
    void AlanlariOku();
    void ListeAlanlariniKaydet();
    void ApplyRights(const QString &groupCode, const QString &caption, QMenuBar *menu);
    QString ExpandDetailTitle();
    // Re-reads the form's menu from TDMENU into StdMenu (items added in code stay).
    void BuildFormMenu();
    // The form's own items of StdMenu (not those made from TDMENU), with their component names and
    // own children, as the menu designer shows them.
    QVector<MenuDesignNode> designedMenuTree() const;
    // The enable rules of the actions, run on every state change and while idle.
    void updateActions();
    // Hands what open editors hold (grid cells, record-page controls) to the datasets.
    void commitEdits();
    // Puts the keyboard into a field of the record being edited (its control, or its grid cell).
    void focusField(const QString &field);

    // The titles of the form settings.
    QString listTitle() const { return Settings.listTitle; }
    QString recordTitle() const { return Settings.recordTitle; }
    QString detailTitle() const { return Settings.detailTitle; }
    // The name of the column layout file.
    QString layoutFile() const;

    // The print document of the visible page's grid (title: the caption in Arial 14); the preview
    // shows it. Owned by the caller.
    QTextDocument *buildPrintDocument() const;
    // The grid of the visible page (DBG, RDBD or DBD).
    DataGrid *activeGrid() const;
    // The dataset of the visible page's grid.
    TDDSet *activeDataSet() const;

    // The text of the last message the form's "show SQL" produced (also shown).
    QString showSqlText() const;

signals:
    // The list dataset's state or current record changed.
    void dataStateChanged();

protected:
    // ---- the form's parts, for derived forms ---------------------------------------------------
    QStackedWidget *PC = nullptr;   // the pages; switched by actions and code only
    QWidget *TSG = nullptr;   // list page
    QWidget *TSR = nullptr;   // record page; null once pruned
    QWidget *TSD = nullptr;   // detail page; null once pruned
    // List page: ListTopPanel (for a derived form's controls above the list, hidden while empty),
    // the grid, the tab strip, the hidden bottom box and logo.
    QWidget *ListTopPanel = nullptr;
    QVBoxLayout *ListTopLayout = nullptr;
    DataGrid *DBG = nullptr;
    QTabBar *TabG = nullptr;
    QFrame *GBAlt = nullptr;
    QLabel *LCount = nullptr;
    QLabel *ZELTULOGO = nullptr;
    // Record page: Panel3 holds the derived form's edit controls above the standard content
    // (cxStdRGrid with the record grid RDBD and its navigator, the totals box, Panel5).
    QFrame *Panel3 = nullptr;
    QWidget *cxStdRGrid = nullptr;
    QToolBar *RDBDNavigator = nullptr;
    DataGrid *RDBD = nullptr;
    QFrame *PAltToplam = nullptr;
    QFrame *Panel5 = nullptr;
    // Detail page.
    DataGrid *DBD = nullptr;
    // Datasets. tDBG is the list dataset (main connection, read as the grid scrolls); TDBD the
    // detail dataset wired from the form settings. MainDataSet is the dataset behind DBG.
    TDDSet *tDBG = nullptr;
    TDDSetModel *dsDBG = nullptr;
    TDDSet *TDBD = nullptr;
    TDDSetModel *dsDBD = nullptr;
    TDDSet *MainDataSet = nullptr;
    TDDSet *RecordDataSet = nullptr;
    TDDSet *DetailDataSet = nullptr;
    // Display labels of the list dataset's fields by upper-case name: the grid's captions and the
    // names the required-field check gives.
    QHash<QString, QString> FieldLabels;
    // Bars and menus.
    QMenuBar *StdMenu = nullptr;
    QToolBar *BMBarCaption = nullptr;   // "Form Baslik"
    QToolBar *BMBarSmlStd = nullptr;   // "Standart (Küçük)"
    QToolBar *BMBarDBNav = nullptr;   // "Gezgin" (bottom)
    QToolBar *PStdT = nullptr;   // the date bar; its window title names a derived form's date field
    QLabel *mnuFormCaption = nullptr;   // the caption bar
    QLabel *mnuRecInfo = nullptr;   // the record counter
    QDateEdit *SDTP1 = nullptr;   // first date ("tag" property: 1 today, 2 this month, 3 this year)
    QDateEdit *SDTP2 = nullptr;   // last date
    QLineEdit *BESubeler = nullptr;   // branch codes ("Sube :"), shown by setBranchBoxVisible
    QStatusBar *SBar = nullptr;   // hidden unless a derived form shows it
    QLabel *SBarPanel0 = nullptr;
    QLabel *SBarPanel1 = nullptr;
    QMenu *mnuAraclar = nullptr;   // "&Araçlar"
    QMenu *mnuListe = nullptr;   // the list button's drop-down
    QMenu *mnuDil = nullptr;   // "Dili Değiştir"
    // Actions (captions, shortcuts and enable rules as the form defines them).
    QAction *AEkle = nullptr, *AYenile = nullptr, *ASil = nullptr, *ASec = nullptr, *ACogalt = nullptr, *AGor = nullptr,
            *ADetay = nullptr, *AYazdir = nullptr, *AListele = nullptr, *AFilitre = nullptr, *Kapat = nullptr,
            *AKaydet = nullptr;
    QAction *AIlkKayit = nullptr, *AOnceki = nullptr, *ASonraki = nullptr, *ASonKayit = nullptr;
    QAction *ADgeri = nullptr, *ADYenile = nullptr, *ADYazdir = nullptr, *ADexcel = nullptr, *ARecSatirSil = nullptr;
    QAction *AExceleGonder = nullptr, *ATextGonder = nullptr, *AHTMLGonder = nullptr, *AXMLGonder = nullptr,
            *AElExcel = nullptr, *ACopyClip = nullptr;
    QAction *ATumunuSec = nullptr, *ATumBirak = nullptr, *AOtoKolonGenis = nullptr, *AEkranaSig = nullptr;
    QAction *AGruplama = nullptr, *AAltBilgi = nullptr, *AGrupAltBilgi = nullptr, *AGFilitre = nullptr;
    QAction *AKayitGecmisi = nullptr, *AKayitGecmisi2 = nullptr, *AYetkiler = nullptr, *AYetkiler2 = nullptr,
            *ARaporlama = nullptr;
    QAction *AFormTasKaydet = nullptr, *AKolonTasSifirla = nullptr, *AFormTasAc = nullptr, *AFormSil = nullptr,
            *AZorunlu = nullptr, *AFormDizayn = nullptr, *AMenuTasarim = nullptr, *AShowSQL = nullptr,
            *AOtoEdit = nullptr;
    QAction *ADilTablo = nullptr, *AEnglish = nullptr, *ATurkish = nullptr, *AGerman = nullptr, *ARussian = nullptr;
    QAction *Araclar = nullptr, *Action1 = nullptr;
    // Toolbar items without actions of their own in the original, actions here.
    QAction *btnKaydetYeni = nullptr, *btnFormKapat = nullptr, *mnuListeyiClipboardYapistir = nullptr,
            *btnFormBoyutlariniKaydet = nullptr, *dxbbFilter = nullptr;
    QWidgetAction *BESubelerAction = nullptr;
    QAction *AListeyiYenile = nullptr;   // F5: the list read again, the current row kept

    void translationStep() override;
    bool isStandardForm() const override { return true; }
    void setTranslatedCaption(const QString &caption) override;
    void captionsChanged() override { updateMnemonics(); }
    // The list dataset's fields go by "tDBG" + field name: a display label given by the form is harvested,
    // and a translation becomes the field's label and its column's caption.
    QVector<HarvestText> extraHarvestTexts() const override;
    bool applyFieldTranslation(const QString &component, const QString &translation) override;
    void formShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The keyboard table; true when the key was handled (swallowed).
    virtual bool FormKeyDown(QKeyEvent *event);
    // Closing: false keeps the form open.
    virtual bool FormCloseQuery();
    virtual void FormClose();

    // The list dataset's events as the form handles them.
    void afterScroll();
    void afterStateChange();
    // Makes the list read-only for the person: add, delete and clone do nothing.
    void lockListChanges(bool on) { m_listLocked = on; }
    bool listChangesLocked() const { return m_listLocked; }

private:
    void buildActions();
    // Actions that hand over to another subsystem are shown only while its service is provided.
    void updateServiceActions();
    void buildBars();
    void buildPages();
    void buildMenus();
    // The "&" letters of the actions' captions work as Alt+letter anywhere in the form; made again
    // whenever the captions change (translated, overridden), each letter kept by one caption only.
    void updateMnemonics();
    void connectGrid();
    void applyRowStyles();
    QAction *makeAction(QAction *&action, const char *name, const QString &caption,
                        const std::function<void()> &run = {});
    void pruneHiddenPages();
    void applyDateBarDefault();
    void applyLabelOverrides();
    void applyWindowSettings();
    void wireDetail();
    void buildTabs();
    void onTabChanged(int index);
    void onGridFilterChanged(const GridFilterList &filter);
    void onGridSortChanged(const GridSortColumns &sort);
    void onGridCurrentRowChanged(int row);
    void syncGridToDataSet();
    bool refreshList(bool fromShow, QString *openError);
    void reopenDetail();
    void setCaptionBar(const QString &text);
    void focusFirstControl();
    void applyMenuRights(QMenuBar *menu);
    // A new row nobody typed into is dropped, not stored; true when one was.
    bool dropUntouchedInsert();
    QVector<QVariant> m_insertedValues;   // the new row as it was added
    bool isBrowsing() const;
    bool runSave();
    void moveTo(int how);
    void raiseError(const QString &message);
    void columnsFromFields(DataGrid *grid, TDDSet *dataset);

    bool m_created = false;
    bool m_showing = false;
    bool m_closing = false;
    bool m_autoEdit = false;
    bool m_closeConfirmed = false;
    // While the form itself changes the list's rows, the grid's current-row reports are not moves.
    int m_rowGuard = 0;
    int m_switchingPage = 0;
    struct RowGuard {
        explicit RowGuard(TFStdDev *form) : f(form) { ++f->m_rowGuard; }
        ~RowGuard() { --f->m_rowGuard; }
        TFStdDev *f;
    };
    bool m_inPreview = false;
    bool m_listLocked = false;
    bool m_repairAsked = false;
    QString m_requiredNow;
    FormRights m_menuRights;
    QHash<DataGrid *, QStringList> m_columnsOf;
    QList<QAction *> m_generatedMenuItems;
    QList<QShortcut *> m_mnemonicKeys;
    QList<QMenu *> m_generatedMenus;
    QVector<QMetaObject::Connection> m_reusedItemRuns;   // designed items running a TDMENU row's command
    FieldBinder *m_binder = nullptr;
    QFormLayout *m_recordForm = nullptr;
    QVBoxLayout *m_panel3Layout = nullptr;
    QTimer *m_idleTimer = nullptr;
    QString m_lastShowSql;
    int m_lastCounterCount = -1;
    std::unique_ptr<FormScript> m_script;   // the stored script, when the form has one
    std::unique_ptr<TDDSet> m_ownList;
    std::unique_ptr<TDDSet> m_ownDetail;
    TDDSetModel *m_recordModel = nullptr;
    TDDSetModel *m_detailModel = nullptr;
};
