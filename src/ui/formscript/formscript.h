#pragma once
#include "core/datamodule/scriptobjects.h"

#include <QPointer>
#include <QWidget>

class TDDSet;

// A form's stored script: read from its FORMLAR row, compiled once, its routines run on the form's
// events. Scripts reach the form's controls and actions by name (Caption, Text, Enabled, Visible,
// Checked, Left/Top/Width/Height; Click, SetFocus, Show, Hide), its datasets by name, FSDM, and FCSR.
class FormScript : public DataModuleScriptHost
{
public:
    explicit FormScript(QWidget *form);

    // Adds a dataset scripts reach by name (tDBG, TDBD …).
    void addDataSet(const QString &name, TDDSet *dataset);
    // Compiles the source; a script that does not compile is shown with its line, and the form has
    // no script then. False when it did not compile.
    bool load(const QString &source);
    // Reads and loads the form's stored script (FORMLAR.FSCRIPT) and binds its routines to the
    // components' events (FORMLAR.SCRIPTEVENTS); true when it has a script that compiled.
    bool loadStored(const QString &formName);
    // Binds routines to events, one "component,event,routine" a line: a routine whose first call is
    // "inherited" runs after the component's own handler, one whose last call is before it, any other
    // instead of it. A component the form no longer has is skipped; a routine the script lacks or an
    // event the component lacks is shown and the next line follows. Returns how many were bound.
    int bindEvents(const QString &bindings);
    bool hasRoutine(const QString &name) const;
    // Runs a routine when the script has it; an error inside it is shown (line and column) and the
    // form goes on. False when nothing ran or it failed.
    bool run(const QString &routine);
    ScriptEngine &engine() { return m_engine; }

    bool knowsName(const QString &name) const override;
    bool globalValue(const QString &name, ScriptValue *value) override;
    bool callFunction(const QString &name, const ScriptArgs &args, ScriptValue *result) override;

private:
    QObject *component(const QString &name) const;
    // Runs a bound routine with the component as its Sender when it takes one.
    bool runBound(const QString &routine, QObject *sender);

    QPointer<QWidget> m_form;
    ScriptEngine m_engine;
    QHash<QString, TDDSet *> m_datasets;
    // Bound routines outlive nothing: the components' events hold only this token's weak side.
    std::shared_ptr<FormScript *> m_self;
};

// FCSR of the forms' scripts: opens a form by its registry name in a mode (0 list, 1 record, 2 detail,
// -1 new record) over the calling form. The station provides it with its form openers; without a
// provider FCSR says it is not available here.
class ScriptFormOpener
{
public:
    virtual ~ScriptFormOpener() = default;
    virtual void openForm(const QString &formName, int mode, QWidget *caller) = 0;
};

// A widget or action as scripts see it (the object may go away; then every access fails cleanly).
std::shared_ptr<ScriptObject> ComponentScriptObject(QObject *object);

// FMain for scripts: the application's top-level window named "FMain", its named components as its
// properties. The station provides it at start-up.
class StationMainWindowScript : public MainWindowScript
{
public:
    std::shared_ptr<ScriptObject> mainWindow() override;
};
