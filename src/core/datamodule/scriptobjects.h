#pragma once
#include "core/script/scriptengine.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class ScriptStatementScope;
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
// positive number counts as its default, so no setting lets a script run without end. The sizes too:
// "Betik Metin Siniri" (characters of a string, default 16 777 216) and "Betik Liste Siniri" (elements
// of an array or string list, default 1 000 000).
ScriptLimits StationScriptLimits();

// Scripts are off for the run when the station starts with --no-scripts or the environment has
// KARTBAS_NO_SCRIPTS set (to anything but "0"): no stored script, event binding or menu command
// runs, so that an administrator can always get in to repair a script that stops the station.
bool ScriptsSwitchedOff();
void SwitchScriptsOff();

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

// The report functions of scripts, provided by the reports: RaporHazirla (a query report, version
// "1.0") and FRYazdir (a designed report on a dataset). False with the reason.
class ScriptReports
{
public:
    virtual ~ScriptReports() = default;
    virtual bool prepareReport(const QString &file, QString *error) = 0;
    virtual bool printDesigned(const QString &file, TDDSet *dataset, QString *error) = 0;
};
// The dataset behind a dataset object of scripts, or null for any other value.
TDDSet *ScriptDataSet(const ScriptValue &value);

// What every script of the station reaches: FMain, FSDM with its connections and datasets, Confirm and
// ShowMessage through the dialogs, WriteLn to the given writer; RaporHazirla and FRYazdir through
// the ScriptReports service; FCSR says it is not available until a host that has it (a form)
// provides it; so do the report functions while nobody provides them. While the script
// runs, its statements are held to what a script may do (ScriptStatementScope); the dialogs and the
// forms it opens are the station's own.
class DataModuleScriptHost : public ScriptHost
{
public:
    explicit DataModuleScriptHost(std::function<void(const QString &)> writer = {});
    ~DataModuleScriptHost() override;
    void writeLine(const QString &text) override;
    void showMessage(const QString &text) override;
    bool confirm(const QString &text) override;
    bool knowsName(const QString &name) const override;
    bool globalValue(const QString &name, ScriptValue *value) override;
    bool callFunction(const QString &name, const ScriptArgs &args, ScriptValue *result) override;
    void scriptStarted(int maxMilliseconds) override;
    void scriptEnded() override;

private:
    std::function<void(const QString &)> m_writer;
    std::shared_ptr<ScriptObject> m_fsdm;
    std::vector<std::unique_ptr<ScriptStatementScope>> m_scopes;
};
