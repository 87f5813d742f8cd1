#include "stationforms.h"

#include "config/tfconfig.h"
#include "datamodule/sqlroutines.h"
#include "stdforms/formopeners.h"
#include "stdforms/formregistry.h"
#include "stdforms/stdformhooks.h"
#include "stdforms/tfmenudesigner.h"
#include "stdforms/tfstddev.h"

#include "stdforms/tfformlist.h"
#include "stdforms/tflog.h"

void RegisterStationForms()
{
    FormClassRegistry &r = FormClassRegistry::instance();
    r.add(QStringLiteral("TFConfig"), [](QWidget *parent) { return new TFConfig(parent); });
    r.add(QStringLiteral("TFLog"), [](QWidget *parent) { return new TFLog(parent); });
    r.add(QStringLiteral("TFFormList"), [](QWidget *parent) { return new TFFormList(parent); });

    StdFormHooks &hooks = StdFormHooksInstance();
    hooks.openFormListRow = [](TFStdDev &form, const QString &formName) {
        OpenFormClass(QStringLiteral("TFFormList"), 1, true, QStringLiteral("FORMADI=") + SqlQuote(formName), &form);
    };
    hooks.runMenuDesigner = [](TFStdDev &form) {
        TFMenuDesigner designer(form.objectName(), form.StdMenu, &form);
        return designer.exec() == QDialog::Accepted;
    };
}
