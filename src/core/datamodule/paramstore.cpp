/*
 * Reads and writes settings kept in two places: CONFIG rows keyed by program name, section and
 * key, and sections of .Ini files in the program folder. Reads go through a cache on the central
 * data module, keyed by a scope plus the lowercased section and key. A CONFIG write drops its
 * cache entry so the next read goes back to the table. A CONFIG read that finds no row inserts the
 * default, and an .Ini read that finds no key writes the default into the file, so each setting is
 * in storage after its first read. Computer settings are CONFIG settings whose section starts with
 * the computer's name.
 */
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/database/sqlliterals.h"
#include "core/dialogs/usermessages.h"
#include "core/datamodule/tfsdm.h"
#include "core/dialogs/userdialogs.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "core/util/systemnames.h"

#include <QFile>
#include <QTextStream>

QString ParameterCacheKey(const QString &scope, const QString &section, const QString &key)
{
    // The 0x1F separator keeps different triples apart: ("ab","c") and ("a","bc") would both join
    // to "abc" without it. Lowercasing makes names that differ only in case share one entry.
    const QChar unit(0x1F);
    return scope.toLower() + unit + section.toLower() + unit + key.toLower();
}

// CONFIG rows of every program name share one entry, as the station has always read them.
static QString configScope()
{
    return QStringLiteral("config");
}

static QString iniScope(const QString &fileName)
{
    return QStringLiteral("ini:") + fileName;
}

static QString programNameOr(const QString &programName)
{
    // An empty name stands for this run's program name.
    return programName.isEmpty() ? Run().programName : programName;
}

QString ParamStatements::read(const QString &prog, const QString &section, const QString &key)
{
    return QStringLiteral("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=") + SqlQuote(prog)
        + QStringLiteral(" AND SECTIONSTR=") + SqlQuote(section) + QStringLiteral(" AND KEYNAME=") + SqlQuote(key);
}

QString ParamStatements::insertDefault(const QString &prog, const QString &section, const QString &key,
                                       const QString &value)
{
    return QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (") + SqlQuote(prog)
        + QLatin1Char(',') + SqlQuote(section) + QLatin1Char(',') + SqlQuote(key) + QLatin1Char(',') + SqlQuote(value)
        + QLatin1Char(')');
}

QString ParamStatements::remove(const QString &prog, const QString &section, const QString &key)
{
    // WriteParam pairs this delete with write() to replace a row rather than update it.
    return QStringLiteral("DELETE FROM [CONFIG] WHERE PROGNAME=") + SqlQuote(prog) + QStringLiteral(" AND SECTIONSTR=")
        + SqlQuote(section) + QStringLiteral(" AND KEYNAME=") + SqlQuote(key);
}

QString ParamStatements::write(const QString &prog, const QString &section, const QString &key, const QString &value)
{
    return QStringLiteral("INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (") + SqlQuote(prog)
        + QStringLiteral(" , ") + SqlQuote(section) + QStringLiteral(", ") + SqlQuote(key) + QStringLiteral(", ")
        + SqlQuote(value) + QLatin1Char(')');
}

QString ReadParam(const QString &section, const QString &key, const QString &defaultValue, const QString &programName)
{
    TFSDM *dm = TFSDM::instance();
    // With no data module the result is an empty string, not the default.
    if (!dm)
        return QString();
    const QString prog = programNameOr(programName);
    const QString cacheKey = ParameterCacheKey(configScope(), section, key);
    // Lookups use the cache only while parameterCacheOn is set; results are still added to it
    // below either way.
    if (dm->parameterCacheOn) {
        const auto it = dm->parameterCache.constFind(cacheKey);
        if (it != dm->parameterCache.constEnd())
            return it.value();
    }
    TDDSet &q = *dm->qConfig;
    // The shared CONFIG dataset is closed before its command text is replaced, and closed again
    // before returning.
    q.Close();
    q.CommandText = ParamStatements::read(prog, section, key);
    QString result;
    QString error;
    bool read = false;
    if (q.Open(&error)) {
        read = true;
        // No row: the default is inserted and returned. If the insert fails, only a status message
        // is shown, and the default is still returned and cached.
        if (q.IsEmpty()) {
            QString insertError;
            if (!dm->DB->Execute(ParamStatements::insertDefault(prog, section, key, defaultValue), &insertError))
                ShowStatus(QStringLiteral("Config tablosuna yazilamadi: ") + insertError, 0);
            result = defaultValue;
        } else {
            result = q.FieldByName(QStringLiteral("VALUESTR")).toString();
        }
    } else {
        // On a failed open the result stays empty and the error is shown to the user.
        Dialogs().showMessage(error);
    }
    // A failed read is not remembered: the next read tries the database again.
    if (read && !dm->parameterCache.contains(cacheKey))
        dm->parameterCache.insert(cacheKey, result);
    q.Close();
    return result;
}

void WriteParam(const QString &section, const QString &key, const QString &value, const QString &programName)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    const QString prog = programNameOr(programName);
    const QString del = ParamStatements::remove(prog, section, key);
    const QString ins = ParamStatements::write(prog, section, key, value);
    // One transaction: a failed insert keeps the old row.
    const bool tx = dm->DB->BeginTrans();
    QString error;
    // The insert runs only after a successful delete; error holds the message of whichever step
    // failed.
    if (!dm->DB->Execute(del, &error) || !dm->DB->Execute(ins, &error)) {
        if (tx)
            dm->DB->RollbackTrans();
        ShowInfo(error);
    } else if (tx) {
        dm->DB->CommitTrans();
    }
    // The entry is dropped whether or not the write succeeded, so the next read goes to the
    // database.
    dm->parameterCache.remove(ParameterCacheKey(configScope(), section, key));
}

QString ReadComputerParam(const QString &section, const QString &key, const QString &defaultValue)
{
    // For example, section "Kasa" on a computer named PC1 becomes section "PC1-Kasa" in CONFIG.
    return ReadParam(SystemNames::computerName() + QLatin1Char('-') + section, key, defaultValue);
}

void WriteComputerParam(const QString &section, const QString &key, const QString &value)
{
    WriteParam(SystemNames::computerName() + QLatin1Char('-') + section, key, value);
}

QString IniFilePath(const QString &fileName)
{
    // For example, "Database" resolves to Database.Ini in the program folder.
    return ProgramFolder::resolve(fileName + QStringLiteral(".Ini"));
}

static bool isDataFile(const QString &fileName)
{
    // The prefix test ignores case: "Data", "DATABASE" and "database" all match.
    return fileName.toUpper().startsWith(QLatin1String("DATA"));
}

QString ReadIniParam(const QString &fileName, const QString &section, const QString &key, const QString &defaultValue)
{
    // An empty section or key becomes XXX, as in WriteIniParam, so a read and a write address the
    // same entry.
    const QString sec = section.isEmpty() ? QStringLiteral("XXX") : section;
    const QString k = key.isEmpty() ? QStringLiteral("XXX") : key;
    TFSDM *dm = TFSDM::instance();
    // DATA files are read from disk at every call and are never put in the cache.
    const bool cacheable = dm && dm->parameterCacheOn && !isDataFile(fileName);
    const QString cacheKey = ParameterCacheKey(iniScope(fileName), sec, k);
    if (cacheable) {
        const auto it = dm->parameterCache.constFind(cacheKey);
        if (it != dm->parameterCache.constEnd())
            return it.value();
    }
    QString result = defaultValue;
    IniFile ini(IniFilePath(fileName));
    // If the file cannot be loaded, the default is returned (and cached when cacheable) and
    // nothing is written.
    if (ini.load()) {
        // xyz123 is a marker default that tells an absent key from a key stored with an empty
        // value.
        const QString v = ini.value(sec, k, QStringLiteral("xyz123"));
        if (v == QLatin1String("xyz123")) {
            ini.setValue(sec, k, defaultValue);
            if (isDataFile(fileName))
                ini.setPermissionsOnSave(0600);
            ini.save();
            // The default as the file keeps it (one line, trimmed), so this read gives what every later one will.
            result = ini.value(sec, k, defaultValue);
        } else {
            result = v;
        }
    }
    if (cacheable)
        dm->parameterCache.insert(cacheKey, result);
    return result;
}

void WriteIniParam(const QString &fileName, const QString &section, const QString &key, const QString &value)
{
    const QString sec = section.isEmpty() ? QStringLiteral("XXX") : section;
    const QString k = key.isEmpty() ? QStringLiteral("XXX") : key;
    IniFile ini(IniFilePath(fileName));
    // A file that cannot be loaded is left untouched, and the value is not written.
    if (!ini.load())
        return;
    ini.setValue(sec, k, value);
    // The database settings file holds the SQL password: owner-only.
    if (isDataFile(fileName))
        ini.setPermissionsOnSave(0600);
    ini.save();
}

void ClearParameterCache()
{
    if (TFSDM *dm = TFSDM::instance())
        dm->ClearParameterCache();
}

// Reads Users.Cfg as UTF-8 lines, dropping CR and blank lines, and matches names without regard to
// case. An existing file that cannot be opened is left as it is.
void AddFormNameToUsersCfg(const QString &formName)
{
    const QString path = ProgramFolder::resolve(QStringLiteral("Users.Cfg"));
    QStringList lines;
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QString text = QString::fromUtf8(f.readAll());
        f.close();
        for (QString l : text.split(QLatin1Char('\n'))) {
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
            if (!l.isEmpty())
                lines << l;
        }
    }
    for (const QString &l : qAsConst(lines))
        if (l.compare(formName, Qt::CaseInsensitive) == 0)
            return;
    lines << formName;
    // The whole file is rewritten with CRLF endings, so its former blank lines are gone.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

int ParamToInt(const QString &value, int fallback)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " gives 12, while "12a" or "" give the fallback.
    const int v = value.trimmed().toInt(&ok);
    return ok ? v : fallback;
}
