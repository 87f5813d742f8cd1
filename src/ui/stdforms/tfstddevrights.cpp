// The standard list form's rights and menus: the rights of its actions and menu items, actions of
// absent services, the designed menu, and the actions that hand over to other subsystems (record
// history, rights form, reports, designers, scripts).
#include "ui/stdforms/tfstddev.h"
#include "ui/formscript/formscript.h"
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/menutooltips.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "core/security/passwords.h"
#include "core/security/rights.h"
#include "core/services/services.h"
#include "core/stdforms/formmenu.h"
#include "core/stdforms/stdformtexts.h"
#include "core/services/translate.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void TFStdDev::updateServiceActions()
{
    const auto showWith = [](bool provided, std::initializer_list<QAction *> actions) {
        for (QAction *a : actions)
            if (a)
                a->setVisible(provided);
    };
    showWith(service<ReportChooser>(), {AYazdir, ADYazdir});
    showWith(service<ListExporter>(),
             {AExceleGonder, ATextGonder, AHTMLGonder, AXMLGonder, AElExcel, ACopyClip, ADexcel,
              mnuListeyiClipboardYapistir});
    showWith(service<RightsForm>(), {AYetkiler, AYetkiler2});
    showWith(service<RecordHistory>(), {AKayitGecmisi, AKayitGecmisi2});
    showWith(service<FormListOpener>(), {AFormTasAc});
    showWith(service<MenuDesigner>(), {AMenuTasarim});
    showWith(service<RuntimeDesigner>(), {AFormDizayn});
    showWith(service<FormTranslation>(), {ADilTablo, AEnglish, ATurkish, AGerman, ARussian});
}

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
        SetMenuItemReason(
            items.at(i),
            MenuItemRefusalReason(m_menuRights, i, User().groupCode, OwnCaption(this), User().rightsLevel));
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

void TFStdDev::AKayitGecmisiExecute()
{
    TDDSet *ds = activeDataSet();
    RecordHistory *history = service<RecordHistory>();
    if (!ds || !ds->Active() || !history)
        return;
    const QString table = StripBrackets(ds->TableNameFind());
    // An empty list has no record to show the history of: the table's deleted records are offered.
    const int restored = ds->IsEmpty() ? history->openDeletedRecords(*this, table)
                                       : history->openRecordHistory(*this, table, ds->AsString(ds->FieldName(0)));
    if (restored > 0) {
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
        rights->openRights(*this, RightsFormFilter(OwnCaption(this)));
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
    if (ReadParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1"))
        == QLatin1String("0")) {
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
        updateMnemonics();
    }
}

bool TFStdDev::RunScriptEvent(const QString &eventName)
{
    // Errors inside the routine are shown by the script and the form goes on.
    return m_script && m_script->run(eventName);
}
