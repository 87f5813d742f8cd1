/*
 * Gives scripts the data module through wrappers for datasets, their fields, connections and the
 * data module itself. Each wrapper answers properties and methods by name without regard to case,
 * and returns false for a name it does not know so the caller can treat it as unknown. A script
 * that misuses a call gets a plain ScriptError, and a dataset or field that refuses an operation
 * throws the class EDatabaseError. Field values cross between QVariant and ScriptValue through the
 * two converters. DataModuleScriptHost hands out the FSDM and FMain globals and the report
 * functions, and holds a statement scope for each running script from scriptStarted to
 * scriptEnded.
 */
#include "core/datamodule/scriptobjects.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/errorlog.h"
#include "core/datamodule/sqlexecution.h"
#include "core/dialogs/usermessages.h"
#include "core/datamodule/tfsdm.h"

#include "core/database/scriptstatements.h"
#include "core/database/tkorvanedb.h"
#include "core/dataset/tddset.h"
#include "core/services/services.h"

#include <QDateTime>

namespace {

// Compares without regard to case against an ASCII name, so "eof", "EOF" and "Eof" all select the
// same member.
bool named(const QString &name, const char *what)
{
    return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// Throws a plain ScriptError carrying only the message; it is used when a script calls something
// the wrong way rather than when the database refuses.
[[noreturn]] void scriptFailure(const QString &message)
{
    throw ScriptError{message, 0, 0, false};
}

// A dataset's failure: an EDatabaseError to the script's handlers.
[[noreturn]] void databaseFailure(const QString &message)
{
    throw ScriptClassError{{message, 0, 0, false}, QStringLiteral("EDatabaseError")};
}

// A field by name on a dataset. It keeps only the dataset pointer and the name and reads
// FieldByName on every access, so after Next the same object shows the new record's value.
class FieldObject : public ScriptObject
{
public:
    FieldObject(TDDSet *dataset, const QString &field) : m_dataset(dataset), m_field(field) {}
    QString className() const override { return QStringLiteral("TField"); }
    bool property(const QString &name, ScriptValue *value) override
    {
        const QVariant v = m_dataset->FieldByName(m_field);
        if (named(name, "Value"))
            *value = ScriptValueFromVariant(v);
        else if (named(name, "AsString"))
            *value = ScriptValue::fromString(v.toString());
        else if (named(name, "AsInteger"))
            *value = ScriptValue::fromInt(v.toLongLong());
        else if (named(name, "AsFloat"))
            *value = ScriptValue::fromDouble(v.toDouble());
        else if (named(name, "IsNull"))
            *value = ScriptValue::fromBool(v.isNull());
        else if (named(name, "FieldName"))
            *value = ScriptValue::fromString(m_field);
        else
            return false;
        return true;
    }
    bool setProperty(const QString &name, const ScriptValue &value) override
    {
        // Value, AsString, AsInteger and AsFloat all store the script value as
        // VariantFromScriptValue converts it, and none of them coerces, so setting AsInteger to
        // '12' stores the string.
        if (!named(name, "Value") && !named(name, "AsString") && !named(name, "AsInteger") && !named(name, "AsFloat"))
            return false;
        // A refused SetValue becomes an EDatabaseError that names the field and that the script's
        // handlers can catch.
        if (!m_dataset->SetValue(m_field, VariantFromScriptValue(value)))
            databaseFailure(QStringLiteral("%1 cannot be set: the dataset is not being edited").arg(m_field));
        return true;
    }
    bool callMethod(const QString &, const ScriptArgs &, ScriptValue *) override { return false; }

private:
    TDDSet *m_dataset;
    QString m_field;
};

// A dataset for scripts that does not own it; the pointer must stay valid while any script value
// holds this object.
class DataSetObject : public ScriptObject
{
public:
    explicit DataSetObject(TDDSet *dataset) : m_dataset(dataset) {}
    TDDSet *dataSet() const { return m_dataset; }
    QString className() const override { return QStringLiteral("TDDSet"); }
    // RecNo is shown one higher than the dataset's own, so the dataset's record 0 reads as 1.
    bool property(const QString &name, ScriptValue *value) override
    {
        if (named(name, "Eof"))
            *value = ScriptValue::fromBool(m_dataset->Eof());
        else if (named(name, "Bof"))
            *value = ScriptValue::fromBool(m_dataset->Bof());
        else if (named(name, "Active"))
            *value = ScriptValue::fromBool(m_dataset->Active());
        else if (named(name, "RecordCount"))
            *value = ScriptValue::fromInt(m_dataset->RecordCount());
        else if (named(name, "RecNo"))
            *value = ScriptValue::fromInt(m_dataset->RecNo() + 1);
        else
            return false;
        return true;
    }
    bool setProperty(const QString &name, const ScriptValue &value) override
    {
        if (!named(name, "SQL") && !named(name, "CommandText"))
            return false;
        // The text of an open dataset cannot be changed: the script must Close, set SQL or
        // CommandText, then Open.
        if (m_dataset->Active())
            scriptFailure(QStringLiteral("Close the dataset before changing its SQL"));
        m_dataset->CommandText = value.toText();
        return true;
    }
    bool callMethod(const QString &name, const ScriptArgs &args, ScriptValue *result) override
    {
        *result = ScriptValue();
        // The argument and the field's existence are both checked before the field object is made,
        // so a misspelt name fails here rather than on the first read.
        if (named(name, "FieldByName")) {
            if (args.size() != 1 || args.at(0).type != ScriptValue::Type::String)
                scriptFailure(QStringLiteral("FieldByName needs a field name"));
            if (m_dataset->FieldIndex(args.at(0).s) < 0)
                databaseFailure(QStringLiteral("Field '%1' not found").arg(args.at(0).s));
            *result = ScriptValue::fromObject(std::make_shared<FieldObject>(m_dataset, args.at(0).s));
            return true;
        }
        // Every other method takes no arguments; when arguments are given, the name is reported as
        // unknown by returning false.
        if (!args.isEmpty())
            return false;
        // Close, First, Next and Cancel give no result, so ok stays true for them and only the
        // other methods can fail.
        bool ok = true;
        if (named(name, "Open"))
            ok = m_dataset->Open();
        else if (named(name, "Close"))
            m_dataset->Close();
        else if (named(name, "First"))
            m_dataset->First();
        else if (named(name, "Next"))
            m_dataset->Next();
        else if (named(name, "Edit"))
            ok = m_dataset->Edit();
        else if (named(name, "Insert"))
            ok = m_dataset->Insert();
        else if (named(name, "Append"))
            ok = m_dataset->Append();
        else if (named(name, "Post"))
            ok = m_dataset->Post();
        else if (named(name, "Cancel"))
            m_dataset->Cancel();
        else if (named(name, "Delete"))
            ok = m_dataset->Delete();
        else
            return false;
        // A false result becomes an EDatabaseError such as "Post failed: <the dataset's last
        // error>", or just "Post failed" when the dataset gives no text; the method name appears
        // as the script spelt it.
        if (!ok)
            databaseFailure(
                QStringLiteral("%1 failed%2")
                    .arg(name,
                         m_dataset->LastError().isEmpty() ? QString() : QStringLiteral(": ") + m_dataset->LastError()));
        return true;
    }

private:
    TDDSet *m_dataset;
};

// A connection for scripts with Connected and Execute(sql). Execute returns Null and reports a
// failure instead of throwing it, so the script carries on.
class ConnectionObject : public ScriptObject
{
public:
    explicit ConnectionObject(TKorvaneDB *connection) : m_connection(connection) {}
    QString className() const override { return QStringLiteral("TKorvaneDB"); }
    bool property(const QString &name, ScriptValue *value) override
    {
        if (!named(name, "Connected"))
            return false;
        *value = ScriptValue::fromBool(m_connection->Connected());
        return true;
    }
    bool setProperty(const QString &, const ScriptValue &) override { return false; }
    bool callMethod(const QString &name, const ScriptArgs &args, ScriptValue *result) override
    {
        if (!named(name, "Execute"))
            return false;
        if (args.size() != 1 || args.at(0).type != ScriptValue::Type::String)
            scriptFailure(QStringLiteral("Execute needs the statement's text"));
        *result = ScriptValue();
        // The main connection's statements pass the trace and the error box like every other.
        TFSDM *dm = TFSDM::instance();
        // Only the data module's main connection goes through ExecSql; any other connection runs
        // the statement directly and sends a failure to ReportError.
        if (dm && m_connection == dm->DB) {
            ExecSql(args.at(0).s);
        } else {
            QString error;
            if (!m_connection->Execute(args.at(0).s, &error))
                ReportError(error);
        }
        return true;
    }

private:
    TKorvaneDB *m_connection;
};

// FSDM for scripts. Each read of a connection or dataset name builds a fresh wrapper around the
// data module's current member, and a null member reads as Null rather than as an unknown name.
// Without a data module instance, no name is known.
class DataModuleObject : public ScriptObject
{
public:
    QString className() const override { return QStringLiteral("TFSDM"); }
    bool property(const QString &name, ScriptValue *value) override
    {
        TFSDM *dm = TFSDM::instance();
        if (!dm)
            return false;
        const struct {
            const char *name;
            TKorvaneDB *connection;
        } connections[] = {{"DB", dm->DB},
                           {"DBSetup", dm->DBSetup},
                           {"DBExcel", dm->DBExcel},
                           {"DBEnt", dm->DBEnt},
                           {"ADOdb", dm->ADOdb}};
        for (const auto &c : connections)
            if (named(name, c.name)) {
                *value = c.connection ? ScriptValue::fromObject(ConnectionScriptObject(c.connection)) : ScriptValue();
                return true;
            }
        const struct {
            const char *name;
            TDDSet *dataset;
        } datasets[] = {{"q", dm->q}, {"q2", dm->q2}, {"q3", dm->q3}, {"qL", dm->qL}};
        for (const auto &d : datasets)
            if (named(name, d.name)) {
                *value = d.dataset ? ScriptValue::fromObject(DataSetScriptObject(d.dataset)) : ScriptValue();
                return true;
            }
        return false;
    }
    bool setProperty(const QString &, const ScriptValue &) override { return false; }
    bool callMethod(const QString &, const ScriptArgs &, ScriptValue *) override { return false; }
};

}   // namespace

// Null and invalid variants both become Null, every integer width becomes Int, and any type not
// listed becomes its text.
ScriptValue ScriptValueFromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return ScriptValue();
    switch (value.userType()) {
    case QMetaType::Bool:
        return ScriptValue::fromBool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        return ScriptValue::fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return ScriptValue::fromDouble(value.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Dates become day counts from 1899-12-30 with the time as a fraction, so 1900-01-01 12:00
        // gives 2 + 43200000/86400000 = 2.5. A plain QDate counts as midnight.
        static const QDate zero(1899, 12, 30);
        return ScriptValue::fromDouble(double(zero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0);
    }
    default:
        return ScriptValue::fromString(value.toString());
    }
}

// The reverse of ScriptValueFromVariant for plain values. A script date comes back as its Double
// rather than as a QDateTime, and an object value throws.
QVariant VariantFromScriptValue(const ScriptValue &value)
{
    switch (value.type) {
    case ScriptValue::Type::Null:
        return QVariant();
    case ScriptValue::Type::Int:
        return QVariant(value.i);
    case ScriptValue::Type::Double:
        return QVariant(value.d);
    case ScriptValue::Type::Bool:
        return QVariant(value.b);
    case ScriptValue::Type::String:
        return QVariant(value.s);
    case ScriptValue::Type::Object:
        break;
    }
    scriptFailure(QStringLiteral("An object cannot be stored in a field"));
}

namespace {
// Set by SwitchScriptsOff for the rest of the process; nothing in this file clears it.
bool scriptsOffSwitch = false;
}

bool ScriptsSwitchedOff()
{
    if (scriptsOffSwitch)
        return true;
    // The environment is read on every call. " 1" trims to "1" and switches scripts off, while "0"
    // or an empty or blank value leaves them on.
    const QByteArray value = qgetenv("KARTBAS_NO_SCRIPTS").trimmed();
    return !value.isEmpty() && value != "0";
}

void SwitchScriptsOff()
{
    scriptsOffSwitch = true;
}

// Each limit comes from its Tasarim setting. Text that is not a number, or a number that is zero
// or negative, falls back to the built-in default, so "abc" or "-5" gives the default.
ScriptLimits StationScriptLimits()
{
    const ScriptLimits defaults;
    const auto setting = [](const char *key, qint64 fallback) {
        bool ok = false;
        const qint64 v = ReadParam(QStringLiteral("Tasarim"), QString::fromUtf8(key), QString::number(fallback))
                             .trimmed()
                             .toLongLong(&ok);
        return ok && v > 0 ? v : fallback;
    };
    ScriptLimits limits;
    limits.maxSteps = setting("Betik Adim Siniri", defaults.maxSteps);
    // The time limit is capped at 86400000 ms before it is narrowed to int, so a setting of
    // 10000000000 yields 86400000.
    limits.maxMilliseconds = int(qMin<qint64>(setting("Betik Sure Siniri (ms)", defaults.maxMilliseconds), 86400000));
    limits.maxStringLength = setting("Betik Metin Siniri", defaults.maxStringLength);
    limits.maxListLength = setting("Betik Liste Siniri", defaults.maxListLength);
    return limits;
}

// dynamic_cast picks out dataset wrappers only; a field, a connection, any other object or a
// non-object value gives null.
TDDSet *ScriptDataSet(const ScriptValue &value)
{
    const auto *object =
        value.type == ScriptValue::Type::Object ? dynamic_cast<DataSetObject *>(value.o.get()) : nullptr;
    return object ? object->dataSet() : nullptr;
}

std::shared_ptr<ScriptObject> DataSetScriptObject(TDDSet *dataset)
{
    return std::make_shared<DataSetObject>(dataset);
}

std::shared_ptr<ScriptObject> ConnectionScriptObject(TKorvaneDB *connection)
{
    return std::make_shared<ConnectionObject>(connection);
}

// m_fsdm is made once per host, so every read of FSDM returns the same object, and that object
// looks up the data module afresh on each property read.
DataModuleScriptHost::DataModuleScriptHost(std::function<void(const QString &)> writer)
    : m_writer(std::move(writer)), m_fsdm(std::make_shared<DataModuleObject>())
{}

DataModuleScriptHost::~DataModuleScriptHost() = default;

void DataModuleScriptHost::writeLine(const QString &text)
{
    if (m_writer)
        m_writer(text);
}

void DataModuleScriptHost::showMessage(const QString &text)
{
    // What the station does while the message waits is its own work.
    const StationStatementScope station;
    ShowInfo(text);
}

bool DataModuleScriptHost::confirm(const QString &text)
{
    const StationStatementScope station;
    return AskConfirm(text);
}

// A scope is pushed for each started script and popped by scriptEnded, so nested scripts release
// their scopes in reverse order. A scriptEnded call with no scope left does nothing.
void DataModuleScriptHost::scriptStarted(int maxMilliseconds)
{
    m_scopes.push_back(std::make_unique<ScriptStatementScope>(maxMilliseconds));
}

void DataModuleScriptHost::scriptEnded()
{
    if (!m_scopes.empty())
        m_scopes.pop_back();
}

// The five names this host answers. FCSR is known, but callFunction here only ever rejects it.
bool DataModuleScriptHost::knowsName(const QString &name) const
{
    return named(name, "FSDM") || named(name, "FMain") || named(name, "FCSR") || named(name, "RaporHazirla")
        || named(name, "FRYazdir");
}

bool DataModuleScriptHost::globalValue(const QString &name, ScriptValue *value)
{
    // FMain comes from the MainWindowScript service; with no service, or a service with no window
    // yet, it is not given as a value.
    if (named(name, "FMain")) {
        MainWindowScript *main = service<MainWindowScript>();
        std::shared_ptr<ScriptObject> window = main ? main->mainWindow() : nullptr;
        if (!window)
            return false;   // the call below says why
        *value = ScriptValue::fromObject(std::move(window));
        return true;
    }
    // FSDM is offered only while a data module instance exists.
    if (!named(name, "FSDM") || !TFSDM::instance())
        return false;
    *value = ScriptValue::fromObject(m_fsdm);
    return true;
}

// The report functions run only when a ScriptReports service exists, each inside a station scope
// like the dialogs, and a false result from the service throws with its reason. Without the
// service, and always for FMain and FCSR, these names throw "not available here"; any other name
// returns false.
bool DataModuleScriptHost::callFunction(const QString &name, const ScriptArgs &args, ScriptValue *result)
{
    ScriptReports *reports = service<ScriptReports>();
    if (reports && named(name, "RaporHazirla")) {
        if (args.size() != 1)
            scriptFailure(QStringLiteral("RaporHazirla takes the report file name"));
        QString error;
        const StationStatementScope station;
        if (!reports->prepareReport(args.at(0).toText(), &error))
            scriptFailure(error);
        *result = ScriptValue();
        return true;
    }
    if (reports && named(name, "FRYazdir")) {
        // FRYazdir needs exactly two arguments, the second a dataset wrapper, so FRYazdir('r.frf',
        // 5) fails with the usage message.
        TDDSet *dataset = args.size() == 2 ? ScriptDataSet(args.at(1)) : nullptr;
        if (!dataset)
            scriptFailure(QStringLiteral("FRYazdir takes the report file name and a dataset"));
        QString error;
        const StationStatementScope station;
        if (!reports->printDesigned(args.at(0).toText(), dataset, &error))
            scriptFailure(error);
        *result = ScriptValue();
        return true;
    }
    if (named(name, "FMain") || named(name, "FCSR") || named(name, "RaporHazirla") || named(name, "FRYazdir"))
        scriptFailure(QStringLiteral("%1 is not available here").arg(name));
    return false;
}
