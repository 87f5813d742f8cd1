/*
 * Fills the form class registry with factories keyed by class name and installs one shared
 * implementation for each of five services the standard forms and scripts ask for. The three local
 * structs adapt those service interfaces to concrete calls: opening the form list at a row,
 * opening a form by name, and running the menu designer.
 */
#include "ui/app/stationforms.h"

#include "ui/config/tfconfig.h"
#include "ui/designer/formdesign.h"
#include "ui/formscript/formscript.h"
#include "ui/security/tfuser.h"
#include "ui/security/tfusergrup.h"
#include "ui/security/tfyetkitdev.h"
#include "core/datamodule/sqlroutines.h"
#include "core/services/services.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formregistry.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/tfmenudesigner.h"
#include "ui/stdforms/tfstddev.h"

#include "ui/stdforms/tfformlist.h"
#include "ui/stdforms/tflog.h"
#include "ui/translationlist/tflangsentd.h"

namespace {
// Opens TFFormList filtered to the row whose FORMADI equals the given form name, with that form as
// the caller.
struct FormListAtRow : FormListOpener {
    void openFormRow(TFStdDev &form, const QString &formName) override
    {
        OpenFormClass(QStringLiteral("TFFormList"), 1, true, QStringLiteral("FORMADI=") + SqlQuote(formName), &form);
    }
};
struct FormsByName : ScriptFormOpener {
    void openForm(const QString &formName, int mode, QWidget *caller) override
    {
        // As the menus open it: the row's CLASSNAME decides the form class.
        FCSR(formName, mode, caller);
    }
};
// Runs TFMenuDesigner modally on the form's object name and menu bar, and reports true only when
// the operator accepts the dialog.
struct MenuDesignerDialog : MenuDesigner {
    bool designMenu(TFStdDev &form) override
    {
        TFMenuDesigner designer(form.objectName(), form.formMenuBar(), &form);
        return designer.exec() == QDialog::Accepted;
    }
};
}   // namespace

void RegisterStationForms()
{
    FormClassRegistry &r = FormClassRegistry::instance();
    // Each factory builds a new instance of the class its key names, parented to the widget passed
    // in, e.g. "TFUser" gives new TFUser(parent).
    r.add(QStringLiteral("TFConfig"), [](QWidget *parent) { return new TFConfig(parent); });
    r.add(QStringLiteral("TFLog"), [](QWidget *parent) { return new TFLog(parent); });
    r.add(QStringLiteral("TFFormList"), [](QWidget *parent) { return new TFFormList(parent); });
    r.add(QStringLiteral("TFLangSentD"), [](QWidget *parent) { return new TFLangSentD(parent); });
    r.add(QStringLiteral("TFYetkiTDev"), [](QWidget *parent) { return new TFYetkiTDev(parent); });
    r.add(QStringLiteral("TFUser"), [](QWidget *parent) { return new TFUser(parent); });
    r.add(QStringLiteral("TFUserGrup"), [](QWidget *parent) { return new TFUserGrup(parent); });

    // Each service is handed one shared instance, so every form that asks for it gets the same
    // object.
    Services &services = Services::current();
    services.provide<FormListOpener>(std::make_shared<FormListAtRow>());
    services.provide<MenuDesigner>(std::make_shared<MenuDesignerDialog>());
    services.provide<FormDesignLoader>(std::make_shared<StoredFormDesigns>());
    services.provide<RecordHistory>(std::make_shared<LogFormHistory>());
    services.provide<ScriptFormOpener>(std::make_shared<FormsByName>());
}
