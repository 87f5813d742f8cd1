#pragma once
#include "script/scriptengine.h"

#include <QVariant>
#include <functional>

class TDDSet;
class TKorvaneDB;

// Values between the database and scripts: NULL is Null, dates are TDateTime numbers.
ScriptValue ScriptValueFromVariant(const QVariant &value);
QVariant VariantFromScriptValue(const ScriptValue &value);

// A dataset as scripts see it: FieldByName(name).Value, Open/Close/First/Next/Edit/Post …, Eof,
// RecordCount. The dataset is not owned and must outlive the script.
std::shared_ptr<ScriptObject> DataSetScriptObject(TDDSet *dataset);
// A connection: Execute(sql) (the main connection through ExecSql: trace and error box).
std::shared_ptr<ScriptObject> ConnectionScriptObject(TKorvaneDB *connection);

// The budget of the station's scripts, from the settings "Tasarim"/"Betik Adim Siniri" (steps, default
// 100 000 000) and "Tasarim"/"Betik Sure Siniri (ms)" (default 10 000); a value that is not a
// positive number counts as its default, so no setting lets a script run without end.
ScriptLimits StationScriptLimits();

// The station's main window as scripts see it ("FMain", its named components as its properties). The
// interface provides it as a service; without a provider (kartbasctl) a script reaching FMain stops
// with an error saying so.
class MainWindowScript
{
public:
    virtual ~MainWindowScript() = default;
    // The main window's object; null while there is none.
    virtual std::shared_ptr<ScriptObject> mainWindow() = 0;
};

// What every script of the station reaches: FMain, FSDM with its connections and datasets, Confirm and
// ShowMessage through the dialogs, WriteLn to the given writer; FCSR, RaporHazirla and FRYazdir
// say they are not available until a host that has them (a form) provides them.
class DataModuleScriptHost : public ScriptHost
{
public:
    explicit DataModuleScriptHost(std::function<void(const QString &)> writer = {});
    void writeLine(const QString &text) override;
    void showMessage(const QString &text) override;
    bool confirm(const QString &text) override;
    bool knowsName(const QString &name) const override;
    bool globalValue(const QString &name, ScriptValue *value) override;
    bool callFunction(const QString &name, const ScriptArgs &args, ScriptValue *result) override;

private:
    std::function<void(const QString &)> m_writer;
    std::shared_ptr<ScriptObject> m_fsdm;
};
