#include "stationforms.h"

#include "config/tfconfig.h"
#include "stdforms/formregistry.h"
#include "stdforms/tflog.h"

void RegisterStationForms()
{
    FormClassRegistry &r = FormClassRegistry::instance();
    r.add(QStringLiteral("TFConfig"), [](QWidget *parent) { return new TFConfig(parent); });
    r.add(QStringLiteral("TFLog"), [](QWidget *parent) { return new TFLog(parent); });
}
