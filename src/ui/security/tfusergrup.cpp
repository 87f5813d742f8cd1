/*
 * Builds the group definition form. The list shows group rows of USER. The record page shows the
 * group fields, one check box per module permission column, and a detail grid of the group's USERD
 * rights rows. The rights dataset rebuilds its filter from the shown group's code on every open.
 * The bulk commands first require the group to be saved (savedGroupCode), then call the rights
 * routines and re-read the rights rows.
 */
#include "ui/security/tfusergrup.h"
#include "ui/security/tfuser.h"

#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "ui/formscript/componentevents.h"
#include "ui/grid/datagrid.h"
#include "core/security/rightsrows.h"
#include "core/security/userforms.h"
#include "core/services/translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFUserGrup::TFUserGrup(QWidget *parent) : TFStdDev(parent)
{
    UseListDesign(*this, GroupListDesign());
    // New groups get their field defaults from SetNewGroupValues.
    tDBG->OnNewRecord = [](TDDSet &ds) { SetNewGroupValues(ds); };

    QFormLayout *form = recordForm();
    const auto line = [&](QLineEdit *&edit, const char *field, const char *label) {
        edit = new QLineEdit(Panel3);
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        form->addRow(Translate(QString::fromUtf8(label)), edit);
        bindField(edit, QLatin1String(field));
    };
    line(edtKODU, "KODU", "Grup Kodu");
    line(edtADI, "ADI", "Grup Adı");
    cbYETKISI = new QComboBox(Panel3);
    cbYETKISI->setObjectName(QStringLiteral("cbYETKISI"));
    // The item data is the level as an int, so the binder writes a number to YETKISI.
    for (int level = 0; level <= 7; ++level)
        cbYETKISI->addItem(QString::number(level), level);
    form->addRow(Translate(QStringLiteral("Yetki Seviyesi (1 Liste,2 Ekle,3 Yenile, 4 Sil)")), cbYETKISI);
    bindField(cbYETKISI, QStringLiteral("YETKISI"));
    chkYGRUBU = new QCheckBox(Translate(QStringLiteral("Yetki Grubudur")), Panel3);
    chkYGRUBU->setObjectName(QStringLiteral("chkYGRUBU"));
    form->addRow(chkYGRUBU);
    bindField(chkYGRUBU, QStringLiteral("YGRUBU"));

    auto *buttons = new QWidget(Panel3);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button is a child of the button row, is not an auto-default button, and gets its click
    // handler through ComponentEvents.
    const auto button = [&](const QString &text, const char *name, const std::function<void()> &run) {
        auto *b = new QPushButton(text, buttons);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        ComponentEvents::of(b)->setOwnHandler(QStringLiteral("OnClick"), run);
        row->addWidget(b);
        return b;
    };
    btnKaldir = button(Translate(QStringLiteral("Seçili Satıdaki Tüm Yetkileri Kaldır")), "btnKaldir",
                       [this] { setAllRightsOfRow(false); });
    btnVer = button(Translate(QStringLiteral("Seçili Satıdaki Tüm  Yetkileri Ver")), "btnVer",
                    [this] { setAllRightsOfRow(true); });
    btnModuller = button(Translate(QStringLiteral("Tüm Modülleri Ekle")), "btnModuller", [this] { addAllModules(); });
    row->addStretch(1);
    addRecordWidget(buttons);

    // The group's rights rows: a master-detail link on the group's code.
    m_rights.reset(new TDDSet(nullptr, QStringLiteral("tUserD")));
    m_rights->eTableName = QStringLiteral("USERD");
    // The filter is rebuilt on each open from the group row shown at that moment, so a reopen
    // after moving to another group reads that group's rows; returning true lets the open proceed.
    m_rights->BeforeOpen = [this](TDDSet &ds) {
        ds.eFilter = QStringLiteral("KODU=")
            + SqlQuote(tDBG->Active() && !tDBG->IsEmpty() ? tDBG->AsString(QStringLiteral("KODU")) : QString());
        return true;
    };
    // Makes the rights rows the record page's detail dataset, shown in recordGrid.
    setRecordDataSet(m_rights.get());
    // The rights grid's columns are made from its rows each time they are read.
    connect(recordGrid()->model(), &QAbstractItemModel::modelReset, this, [this] {
        DataGrid *grid = recordGrid();
        // The caption is set only when the column exists.
        if (grid->columnOf(QStringLiteral("FORM")) >= 0)
            grid->setColumnCaption(QStringLiteral("FORM"), Translate(QStringLiteral("Form Adı")));
        // Check boxes also where the first row holds no right yet.
        for (const char *right : {"LISTE", "EKLE", "YENILE", "SIL", "SEC", "COGALT", "YAZDIR", "DETAY", "RAPOR"})
            if (grid->columnOf(QLatin1String(right)) >= 0)
                grid->setColumnKind(QLatin1String(right), GridFieldKind::Boolean);
    });
}

TFUserGrup::~TFUserGrup() = default;

void TFUserGrup::FormCreate()
{
    // The base setup runs first, so recordForm and the binder exist before the module boxes are
    // added.
    TFStdDev::FormCreate();
    // The module permission columns are the table's own: one check box each.
    TDDSet probe(nullptr);
    probe.eTableName = QStringLiteral("USER");
    // A condition no row meets: the open reads no rows, only the table's column names.
    probe.eFilter = QStringLiteral("1=0");
    // If the probe cannot open, the form shows no module boxes.
    if (!probe.Open())
        return;
    QStringList columns;
    for (int i = 0; i < probe.FieldCount(); ++i)
        columns << probe.FieldName(i);
    probe.Close();
    auto *boxes = new QWidget(Panel3);
    boxes->setObjectName(QStringLiteral("ModulePermissions"));
    auto *grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList modules = ModulePermissionColumns(columns);
    for (int i = 0; i < modules.size(); ++i) {
        auto *box = new QCheckBox(modules.at(i), boxes);
        box->setObjectName(QStringLiteral("chk") + modules.at(i));
        // Four boxes per row: the sixth module (i = 5) goes to row 1, column 1.
        grid->addWidget(box, i / 4, i % 4);
        // Each box is bound to the field of the same name, so its state is that group's permission
        // for the module.
        bindField(box, modules.at(i));
        moduleBoxes << box;
    }
    recordForm()->addRow(boxes);
}

void TFUserGrup::ColumnsCreated(DataGrid *grid)
{
    if (grid == listGrid())
        ShowDesignedColumns(*grid, GroupListDesign());
}

QString TFUserGrup::savedGroupCode()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return QString();
    // A group opened on its record is in edit state: unchanged, it counts as saved.
    commitEdits();
    // A new or changed group is refused with a message; callers stop on the empty code.
    if (tDBG->state() == TDDSet::State::Insert || tDBG->Modified()) {
        ShowInfo(Translate(QStringLiteral("Önce grubu kaydediniz")));
        return QString();
    }
    return tDBG->AsString(QStringLiteral("KODU"));
}

void TFUserGrup::setAllRightsOfRow(bool granted)
{
    if (savedGroupCode().isEmpty())
        return;
    TDDSet &rights = *m_rights;
    // Rights rows are opened on demand if the record page has not read them yet.
    if (!rights.Active() && !rights.Open())
        return;
    if (rights.IsEmpty())
        return;
    // The grid's current row is used; with no grid selection, the dataset's position is used,
    // clamped to 0.
    const int row = recordGrid()->currentRow() >= 0 ? recordGrid()->currentRow() : qMax(0, rights.RecNo());
    if (!rights.MoveTo(row))
        return;
    QString error;
    // Rights are set in the table by the row's USERDID, not through the open dataset, which is why
    // it is reopened next.
    if (!SetAllRights(rights.FieldByName(QStringLiteral("USERDID")).toLongLong(), granted, &error)) {
        ShowError(error);
        return;
    }
    ReopenDataSet(rights);
    // On to the next row, as a person works down the list.
    const int next = qMin(row + 1, rights.RecordCount() - 1);
    rights.MoveTo(next);
    recordGrid()->setCurrentRow(next);
}

void TFUserGrup::addAllModules()
{
    const QString code = savedGroupCode();
    if (code.isEmpty())
        return;
    // The group's own YETKISI level is passed to the routine that adds the module rows.
    const RightsRowsResult r = AddAllModules(code, tDBG->FieldByName(QStringLiteral("YETKISI")).toInt());
    if (!r.ok) {
        ShowError(r.error);
        return;
    }
    // The rows that could not be saved are only counted in a message; the rest are kept.
    if (r.skipped > 0)
        ShowInfo(Translate(QStringLiteral("Kaydedilemeyen satır sayısı: ")) + QString::number(r.skipped));
    // Rows are re-read only if the rights dataset is already open; otherwise they are read when it
    // next opens.
    if (m_rights->Active())
        ReopenDataSet(*m_rights);
}
