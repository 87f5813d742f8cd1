#include "stationforms.h"

#include "config/tfconfig.h"
#include "security/tfuser.h"
#include "security/tfusergrup.h"
#include "security/tfyetkitdev.h"
#include "datamodule/sqlroutines.h"
#include "services/services.h"
#include "stdforms/formopeners.h"
#include "stdforms/formregistry.h"
#include "stdforms/formservices.h"
#include "stdforms/tfmenudesigner.h"
#include "stdforms/tfstddev.h"

#include "stdforms/tfformlist.h"
#include "stdforms/tflog.h"
#include "translation/tflangsentd.h"

namespace {
struct FormListAtRow : FormListOpener {
    void openFormRow(TFStdDev &form, const QString &formName) override
    {
        OpenFormClass(QStringLiteral("TFFormList"), 1, true, QStringLiteral("FORMADI=") + SqlQuote(formName), &form);
    }
};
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
    r.add(QStringLiteral("TFConfig"), [](QWidget *parent) { return new TFConfig(parent); });
    r.add(QStringLiteral("TFLog"), [](QWidget *parent) { return new TFLog(parent); });
    r.add(QStringLiteral("TFFormList"), [](QWidget *parent) { return new TFFormList(parent); });
    r.add(QStringLiteral("TFLangSentD"), [](QWidget *parent) { return new TFLangSentD(parent); });
    r.add(QStringLiteral("TFYetkiTDev"), [](QWidget *parent) { return new TFYetkiTDev(parent); });
    r.add(QStringLiteral("TFUser"), [](QWidget *parent) { return new TFUser(parent); });
    r.add(QStringLiteral("TFUserGrup"), [](QWidget *parent) { return new TFUserGrup(parent); });

    Services &services = Services::current();
    services.provide<FormListOpener>(std::make_shared<FormListAtRow>());
    services.provide<MenuDesigner>(std::make_shared<MenuDesignerDialog>());
}
