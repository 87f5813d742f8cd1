/*
 * Builds the user definition form on the standard list and record form, and holds list-design and
 * lookup-box helpers that the group form also uses. The constructor lays out the record page and
 * binds each editor to a USER field through the form's binder. It also wires the group and branch
 * buttons. formShow opens the lookups, fills each combo box with no selection, and then lets the
 * binder select the current record's keys; refreshGroupBox does the same for groups. The text of
 * the branches box decides which stores the store box offers.
 */
#include "ui/security/tfuser.h"
#include "ui/security/uppercaselineedit.h"

#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "ui/formscript/componentevents.h"
#include "ui/grid/datagrid.h"
#include "core/security/rightsadmin.h"
#include "core/security/rightsrows.h"
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/formopeners.h"
#include "core/stdforms/selectedkey.h"
#include "core/services/translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Grid columns are matched to the design by upper-casing both sides, so a designed "kodu" still
// finds the column "KODU".
void ShowDesignedColumns(DataGrid &grid, const DesignedList &design)
{
    QStringList fields;
    for (int i = 0; i < grid.columnCount(); ++i)
        fields << grid.columnField(i);
    QStringList shown;
    for (const DesignedListColumn &c : design.columns)
        shown << c.field.toUpper();
    if (design.withModuleColumns)
        for (const QString &f : ModulePermissionColumns(fields))
            shown << f.toUpper();
    // Each grid column that is neither designed nor a module permission column is hidden, so a
    // column added to the table later stays out of the list.
    for (const QString &f : qAsConst(fields))
        grid.setColumnVisible(f, shown.contains(f.toUpper()));
    // Captions are set only for designed columns the grid has; an empty caption keeps the grid's
    // own heading.
    for (const DesignedListColumn &c : design.columns)
        if (grid.columnOf(c.field) >= 0 && !c.caption.isEmpty())
            grid.setColumnCaption(c.field, Translate(c.caption));
    // If a design ever shows SIFRESI, its values are drawn masked.
    if (grid.columnOf(QStringLiteral("SIFRESI")) >= 0)
        grid.setColumnMasked(QStringLiteral("SIFRESI"), true);
}

void FillLookupBox(QComboBox &box, const QVector<LookupChoice> &choices, const QVariant &current)
{
    // Signals are blocked so clearing and refilling fire no currentIndexChanged; TFUser therefore
    // calls showGroupName itself after a refill.
    const QSignalBlocker quiet(&box);
    box.clear();
    // The blank first item has invalid data and is the fallback: a null current, or a key such as
    // "D2" that is not offered, gives findData -1 and so index 0.
    box.addItem(QString(), QVariant());
    for (const LookupChoice &c : choices)
        box.addItem(c.text, c.key);
    const int at = current.isNull() ? 0 : box.findData(current);
    box.setCurrentIndex(at < 0 ? 0 : at);
}

// Only sets the form's name, caption, labels and the list dataset's table, filter and order; the
// dataset is not opened here.
void UseListDesign(TFStdDev &form, const DesignedList &design)
{
    form.setObjectName(design.formName);
    SetOwnCaption(&form, design.caption);
    TDDSet &list = *form.listDataSet();
    list.eTableName = design.table;
    list.eFilter = design.filter;
    list.eOrder = design.order;
    for (const DesignedListColumn &c : design.columns)
        form.setFieldLabel(c.field, c.caption);
}

TFUser::TFUser(QWidget *parent) : TFStdDev(parent)
{
    UseListDesign(*this, UserListDesign());
    // The user list is for rights administrators, however it is opened.
    setProperty("dialogMinimumLevel", RightsAdministrationLevel());
    // A new record gets its defaults from SetNewUserValues, and then the cursor is put in KODU.
    tDBG->OnNewRecord = [this](TDDSet &ds) {
        SetNewUserValues(ds);
        focusField(QStringLiteral("KODU"));
    };

    QFormLayout *form = recordForm();
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // Creates an editor (UpperCaseLineEdit when capitals is set) named "edt" plus the field, for
    // example "edtKODU", adds it with its translated label, and binds it to the field.
    const auto line = [&](QLineEdit *&edit, const char *field, const char *label, bool capitals = false) {
        edit = capitals ? new UpperCaseLineEdit(Panel3) : new QLineEdit(Panel3);
        named(edit, (QByteArray("edt") + field).constData());
        form->addRow(Translate(QString::fromUtf8(label)), edit);
        bindField(edit, QLatin1String(field));
    };
    // Lookup boxes are only created and named here; each caller adds the row and binds the field
    // itself.
    const auto lookup = [&](QComboBox *&box, const char *name) {
        box = new QComboBox(Panel3);
        named(box, name);
        box->setMinimumContentsLength(16);
        return box;
    };
    // Code and password in capitals, as the sign-in turns what is typed there.
    line(edtKODU, "KODU", "Kodu", true);
    line(edtSIFRESI, "SIFRESI", "Şifresi", true);
    edtSIFRESI->setEchoMode(QLineEdit::Password);
    line(edtGOREVI, "GOREVI", "Görevi");
    line(edtADI, "ADI", "Adı");
    form->addRow(Translate(QStringLiteral("Dil")), lookup(cbLDIL, "cbLDIL"));
    bindField(cbLDIL, QStringLiteral("DIL"));
    // The level is shown and chosen here: a new user starts at the default, which the administrator sees.
    cbYETKISI = new QComboBox(Panel3);
    named(cbYETKISI, "cbYETKISI");
    // Items 0 to 7 carry the level as an int in their data, which the binder reads back as the
    // value of YETKISI.
    for (int level = 0; level <= 7; ++level)
        cbYETKISI->addItem(QString::number(level), level);
    form->addRow(Translate(QStringLiteral("Yetkisi")), cbYETKISI);
    bindField(cbYETKISI, QStringLiteral("YETKISI"));

    // One form row holds the group combo, the "Grup" button, and the group-name label, which gets
    // the spare width (stretch 1).
    auto *groupRow = new QWidget(Panel3);
    auto *groupLayout = new QHBoxLayout(groupRow);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(lookup(cbGRUBUL, "cbGRUBUL"));
    btnGrup = new QPushButton(Translate(QStringLiteral("Grup")), groupRow);
    named(btnGrup, "btnGrup");
    // Not an auto-default button, so pressing Enter in the form does not trigger it.
    btnGrup->setAutoDefault(false);
    groupLayout->addWidget(btnGrup);
    lblGRUPADI = new QLabel(groupRow);
    named(lblGRUPADI, "lblGRUPADI");
    groupLayout->addWidget(lblGRUPADI, 1);
    form->addRow(Translate(QStringLiteral("Yetki Grubu")), groupRow);
    // The combo is still empty here; formShow fills it, and the binder refresh then selects GRUBU.
    bindField(cbGRUBUL, QStringLiteral("GRUBU"));

    // SKODU is free text typed into the line edit or chosen with the "..." button beside it.
    auto *branchRow = new QWidget(Panel3);
    auto *branchLayout = new QHBoxLayout(branchRow);
    branchLayout->setContentsMargins(0, 0, 0, 0);
    edtSKODU = new QLineEdit(branchRow);
    named(edtSKODU, "edtSKODU");
    branchLayout->addWidget(edtSKODU, 1);
    btnSKODU = new QToolButton(branchRow);
    named(btnSKODU, "btnSKODU");
    btnSKODU->setText(QStringLiteral("..."));
    branchLayout->addWidget(btnSKODU);
    form->addRow(Translate(QStringLiteral("Çalışabildiği Şubeler")), branchRow);
    bindField(edtSKODU, QStringLiteral("SKODU"));

    line(edtDEPT, "DEPT", "Departman");
    form->addRow(Translate(QStringLiteral("Depo")), lookup(cbDEPOL, "cbDEPOL"));
    bindField(cbDEPOL, QStringLiteral("DEPOID"));
    form->addRow(Translate(QStringLiteral("Varsayılan Şube")), lookup(cbSUBEKODUL, "cbSUBEKODUL"));
    bindField(cbSUBEKODUL, QStringLiteral("SUBEID"));
    chkYGRUBU = new QCheckBox(Translate(QStringLiteral("Grup Kartı")), Panel3);
    named(chkYGRUBU, "chkYGRUBU");
    form->addRow(chkYGRUBU);
    bindField(chkYGRUBU, QStringLiteral("YGRUBU"));

    ComponentEvents::of(btnGrup)->setOwnHandler(QStringLiteral("OnClick"), [this] { GrupClick(); });
    ComponentEvents::of(btnSKODU)->setOwnHandler(QStringLiteral("OnClick"), [this] { SubelerClick(); });
    // textChanged also fires when the binder sets the text on record moves, so the store list
    // follows the shown user and not only typing.
    connect(edtSKODU, &QLineEdit::textChanged, this, &TFUser::SubelerChange);
    // The label follows every index change, including those made by the binder; changes made
    // inside FillLookupBox are blocked.
    connect(cbGRUBUL, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { showGroupName(); });
    connect(this, &TFStdDev::dataStateChanged, this, [this] { showGroupName(); });
}

TFUser::~TFUser() = default;

void TFUser::formShow()
{
    // The branch lookup needs the central branch list; a table that lacks its columns gets them.
    QString error;
    OpenBranchDataSet(&error);
    // A lookup failure is shown, but the form still opens with whatever choices the lookups give.
    if (!m_lookups.open(&error))
        ShowError(error);
    // The boxes are filled with no selection; the binder refresh after the base formShow selects
    // the current record's keys.
    FillLookupBox(*cbLDIL, UserLookups::languageChoices(), QVariant());
    FillLookupBox(*cbSUBEKODUL, UserLookups::branchChoices(), QVariant());
    FillLookupBox(*cbDEPOL, m_lookups.storeChoices(), QVariant());
    refreshGroupBox();
    TFStdDev::formShow();
    binder()->refresh();
}

void TFUser::ColumnsCreated(DataGrid *grid)
{
    if (grid == listGrid())
        ShowDesignedColumns(*grid, UserListDesign());
}

bool TFUser::DeleteListRow(QString *error)
{
    // The user row and its rights rows are deleted through DeleteUserWithRights; on failure, error
    // carries the reason.
    return DeleteUserWithRights(*tDBG, error);
}

bool TFUser::PrintAllowed()
{
    // Every print request is answered with this message and refused.
    ShowInfo(Translate(QStringLiteral("Güvenlik Açısından Bu Bilgiler Yazdırılamaz")));
    return false;
}

void TFUser::refreshGroupBox()
{
    // Closing and reopening re-reads the group table, so groups added or renamed in the group form
    // appear.
    m_lookups.groups().Close();
    m_lookups.groups().Open();
    FillLookupBox(*cbGRUBUL, m_lookups.groupChoices(), QVariant());
    // The refill blocked signals and left no selection, so the binder reselects GRUBU and the
    // label is set by hand.
    binder()->refresh();
    showGroupName();
}

void TFUser::showGroupName()
{
    const QVariant code = cbGRUBUL->currentData();
    // The blank item has invalid data, so choosing it clears the label.
    lblGRUPADI->setText(code.isValid() ? m_lookups.groupName(code.toString()) : QString());
}

void TFUser::GrupClick()
{
    if (!tDBG->Active())
        return;
    const QString group = tDBG->AsString(QStringLiteral("GRUBU"));
    // With a group set, the group form opens on that group's record; with none, the group form is
    // opened for a pick.
    if (!group.isEmpty()) {
        OpenFormClass(QStringLiteral("TFUserGrup"), 1, true, QStringLiteral("KODU=") + SqlQuote(group), this);
    } else if (OpenForPick(QStringLiteral("TFUserGrup"), QString(), this) == TFStdDev::PickResult) {
        const QString picked = PickedGroupCode(SelectedKey());
        // A picked code is written only while the row is already being edited or inserted, or if
        // Edit() succeeds from browse.
        if (!picked.isEmpty() && (tDBG->state() != TDDSet::State::Browse || tDBG->Edit()))
            tDBG->SetValue(QStringLiteral("GRUBU"), picked);
    }
    // The group form may have added or renamed groups.
    refreshGroupBox();
}

void TFUser::SubelerClick()
{
    if (!tDBG->Active())
        return;
    // In browse, a pick needs a row and a successful Edit(); otherwise nothing is changed.
    if (tDBG->state() == TDDSet::State::Browse && (tDBG->IsEmpty() || !tDBG->Edit()))
        return;
    const QString current = tDBG->AsString(QStringLiteral("SKODU"));
    const QString picked = PickFromList(UserBranchPickStatement(), current);
    // Written only when the pick differs, so an unchanged pick leaves the record unmodified.
    if (picked != current)
        tDBG->SetValue(QStringLiteral("SKODU"), picked);
    // Shows the new SKODU in edtSKODU; its textChanged then refilters the stores.
    binder()->refresh();
}

void TFUser::SubelerChange(const QString &text)
{
    QString error;
    // A filter failure goes only to the status line; the store box is still refilled.
    if (!m_lookups.filterStores(text, &error))
        ShowStatus(error, 0);
    // The current DEPOID stays selected only if a store of the new branches has it; otherwise the
    // box falls back to the blank item.
    FillLookupBox(*cbDEPOL, m_lookups.storeChoices(),
                  tDBG->Active() ? tDBG->FieldByName(QStringLiteral("DEPOID")) : QVariant());
}
