/*
 * Edits the form registry: a list of FORMLAR rows and a record page whose tabs bind the row's
 * columns, plus a second dataset of designed fields shown in the record-page grid. The constructor
 * sets the table and the defaults of a new row, then builds the tabs with small helper lambdas
 * that name and bind each editor. The detail dataset builds its filter in BeforeOpen from the
 * current FORMADI, so each time it opens it follows the row that is current then. FormCreate
 * widens a column before the base setup, and deleteDesignedFields deletes the current form's
 * designed rows and reopens the detail.
 */
#include "ui/stdforms/tfformlist.h"
#include "ui/stdforms/dbradiogroup.h"

#include "core/datamodule/paramstore.h"
#include "ui/formscript/componentevents.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/stdforms/formdesignrows.h"
#include "core/services/translate.h"

#include <QLabel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TFFormList::TFFormList(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FFormList"));
    SetOwnCaption(this, QStringLiteral("Form Listesi"));
    tDBG->eTableName = QStringLiteral("FORMLAR");
    tDBG->eOrder = QStringLiteral("FORMADI");
    // An empty setting means "not set" (WIDTH, TABGENISLIK, LGIRIS …): saving a row keeps it empty.
    tDBG->eNotSetNumFZero = true;
    // A new row: a plain standard form with the standard row cap, design allowed.
    tDBG->OnNewRecord = [](TDDSet &ds) {
        // Fields the dataset does not have (FieldIndex below 0) are skipped, so a missing column
        // simply gets no default.
        const auto set = [&ds](const char *field, const QVariant &v) {
            const int i = ds.FieldIndex(QLatin1String(field));
            if (i >= 0)
                ds.setFieldValue(i, v);
        };
        set("CLASSNAME", QStringLiteral("TFStdDev"));
        set("MAXKAYIT",
            ParamToInt(ReadParam(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"),
                                 QStringLiteral("1000")),
                       1000));
        set("TASARIMAKTIF", 1);
    };

    // Tabs is made a child of Panel3 and then added to the record page with stretch 3, ahead of
    // the designed-fields grid.
    Tabs = new QTabWidget(Panel3);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    // The row's settings come first; the designed fields below take the rest.
    addRecordWidget(Tabs, 3);

    // The general tab is taller than many screens: it scrolls.
    auto *genelScroll = new QScrollArea(Tabs);
    genelScroll->setObjectName(QStringLiteral("GenelScroll"));
    // With widgetResizable the page follows the width of the scroll area instead of keeping its
    // own size.
    genelScroll->setWidgetResizable(true);
    genelScroll->setFrameShape(QFrame::NoFrame);
    auto *genel = new QWidget(genelScroll);
    auto *form = new QFormLayout(genel);
    // Labels are named after their fields, so that their translation rows find them.
    const auto named = [](const char *field, const char *label, QWidget *page) {
        auto *l = new QLabel(Translate(QString::fromUtf8(label)), page);
        l->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        return l;
    };
    // Each editor is named "edt" plus its field, gets a translated label row and is bound to the
    // field; the label's name "lbl" plus the field comes from named.
    const auto line = [this, form, genel, named](const char *field, const char *label) {
        auto *e = new QLineEdit(genel);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        form->addRow(named(field, label, genel), e);
        bindField(e, QLatin1String(field));
        return e;
    };
    line("FORMADI", "Form Adı");
    line("CAPTION", "Başlık");
    line("MAXKAYIT", "Maksimum Kayıt");
    line("LBASLIK", "Liste Başlığı");
    line("KBASLIK", "Kayıt Başlığı");
    line("DBASLIK", "Detay Başlığı");
    line("TARIHALANI", "Tarih Alanı");
    line("TABALAN", "Tab Alanı");
    line("TABGENISLIK", "Tab Genişliği");
    line("TABSQL", "Tab SQL");
    // The tab list is multi-line but capped at 60 pixels high to keep the general page compact.
    auto *tabs = new QPlainTextEdit(genel);
    tabs->setMaximumHeight(60);
    form->addRow(named("TABS", "Tab Listesi", genel), tabs);
    bindField(tabs, QStringLiteral("TABS"));
    line("ETABLENAME", "Tablo");
    line("EFILTER", "Filtre");
    line("ECOLUMNS", "Kolonlar");
    line("EORDER", "Sıralama");
    line("ZORUNLUALAN", "Zorunlu Alanlar");
    line("ETIKETLER", "Etiketler");
    // The inverted flag is not passed to bindField; it is stored on the box as its "inverted"
    // property.
    const auto check = [this, form, genel](const char *field, const char *label, bool inverted = false) {
        auto *c = new QCheckBox(Translate(QString::fromUtf8(label)), genel);
        c->setObjectName(QStringLiteral("cb") + QLatin1String(field));
        c->setProperty("inverted", inverted);
        form->addRow(c);
        bindField(c, QLatin1String(field));
    };
    // LGIRIS/DGIRIS 1 allows input in the grid, so the boxes that forbid it are checked when it is not 1.
    check("LGIRIS", "Listeden Giriş Yapılamasın", true);
    check("DGIRIS", "Detay Listeden Giriş Yapılamasın", true);
    check("ETIKETPASIF", "Etiket Pasif");
    check("TASARIMAKTIF", "Tasarım Aktif");
    // The column the form reads when it decides whether to keep its record page.
    check("KAYITSAYFASIAKTIF", "Kayıt Sayfası Aktif");
    // Form size is stored in WSTATE as 1 for Normal and 2 for Maximum.
    auto *size = new DBRadioGroup(Translate(QStringLiteral("Form Büyüklüğü")), genel);
    size->setObjectName(QStringLiteral("rgWSTATE"));
    size->addItem(Translate(QStringLiteral("Normal")), 1);
    size->addItem(Translate(QStringLiteral("Maximum")), 2);
    form->addRow(size);
    bindField(size, QStringLiteral("WSTATE"));
    line("CLASSNAME", "Sınıf Adı");
    line("WIDTH", "Genişlik");
    line("HEIGHT", "Yükseklik");
    // setWidget is called after all rows are added, giving the filled page to the scroll area.
    genelScroll->setWidget(genel);
    Tabs->addTab(genelScroll, Translate(QStringLiteral("Genel")));

    // The script text (FSCRIPT) and the event methods (SCRIPTEVENTS) are edited as plain text,
    // each on a tab of its own.
    auto *kodlar = new QPlainTextEdit(Tabs);
    kodlar->setObjectName(QStringLiteral("mmoFSCRIPT"));
    bindField(kodlar, QStringLiteral("FSCRIPT"));
    Tabs->addTab(kodlar, Translate(QStringLiteral("Kodlar")));
    auto *metodlar = new QPlainTextEdit(Tabs);
    metodlar->setObjectName(QStringLiteral("mmoSCRIPTEVENTS"));
    bindField(metodlar, QStringLiteral("SCRIPTEVENTS"));
    Tabs->addTab(metodlar, Translate(QStringLiteral("Metodlar")));
    auto *detay = new QWidget(Tabs);
    auto *detayForm = new QFormLayout(detay);
    // Same as line, but on the detail-table page and without returning the editor.
    const auto detayLine = [this, detayForm, detay, named](const char *field, const char *label) {
        auto *e = new QLineEdit(detay);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        detayForm->addRow(named(field, label, detay), e);
        bindField(e, QLatin1String(field));
    };
    detayLine("DETAYTABLO", "Detay Tablo");
    detayLine("DETAYKEY", "Detay Anahtar");
    detayLine("MASTERKEY", "Ana Anahtar");
    Tabs->addTab(detay, Translate(QStringLiteral("Detay Tablo")));

    BtnDetaySil = new QPushButton(Translate(QStringLiteral("Tasarlanan Alanları Sil")), Panel3);
    BtnDetaySil->setObjectName(QStringLiteral("BtnDetaySil"));
    addRecordWidget(BtnDetaySil);
    // The click goes through the component's own OnClick handler.
    ComponentEvents::of(BtnDetaySil)->setOwnHandler(QStringLiteral("OnClick"), [this] { deleteDesignedFields(); });

    // The designed fields of the current form in the record-page grid.
    m_detail.reset(new TDDSet(nullptr, QStringLiteral("tFormDetay")));
    m_detail->eTableName = DesignRowsTable();
    m_detail->BeforeOpen = [this](TDDSet &ds) {
        // The filter is rebuilt on every open; with no active list it is built from an empty form
        // name. Returning true lets the open go on.
        ds.eFilter = DesignRowsFilter(tDBG->Active() ? tDBG->AsString(QStringLiteral("FORMADI")) : QString());
        return true;
    };
    setRecordDataSet(m_detail.get());
}

// Defined here, where the full TDDSet type is included, as std::unique_ptr needs for destruction.
TFFormList::~TFFormList() = default;

void TFFormList::FormCreate()
{
    // The tab statement column was widened later.
    widenFormsTabColumn();
    TFStdDev::FormCreate();
}

void TFFormList::deleteDesignedFields()
{
    // Without a current row there is nothing to delete.
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (!ConfirmDeletion(QStringLiteral("Tüm Tasarlanan Alanlar Silinecektir ; Emin misiniz ?")))
        return;
    // If the deletion fails the detail is not reopened.
    if (!DeleteDesignedFields(tDBG->AsString(QStringLiteral("FORMADI"))))
        return;
    // Only an open detail is reopened; a closed one stays closed.
    if (m_detail->Active())
        ReopenDataSet(*m_detail);
}
