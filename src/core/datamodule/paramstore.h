#pragma once
#include <QString>

// The parameter store: settings in CONFIG (created with their default at the first read, cached
// while "Parametreleri Hafızada Tut" is on) and in settings files beside the program.

// The program name of this run ("HOTEL") when none is given.
QString ReadParam(const QString &section, const QString &key, const QString &defaultValue = QString(),
                  const QString &programName = QString());
void WriteParam(const QString &section, const QString &key, const QString &value,
                const QString &programName = QString());
QString ReadComputerParam(const QString &section, const QString &key, const QString &defaultValue = QString());
void WriteComputerParam(const QString &section, const QString &key, const QString &value);

// <fileName>.Ini in the program folder. Files whose names begin with "DATA" are never cached.
QString ReadIniParam(const QString &fileName, const QString &section, const QString &key,
                     const QString &defaultValue = QString());
void WriteIniParam(const QString &fileName, const QString &section, const QString &key, const QString &value);
// The full path of <fileName>.Ini (found without regard to case when it exists).
QString IniFilePath(const QString &fileName);

// Empties the parameter cache.
void ClearParameterCache();

// Adds a form or rights name once to "Users.Cfg" in the program folder.
void AddFormNameToUsersCfg(const QString &formName);

// The statements of the store, as they are sent to the database.
namespace ParamStatements {
QString read(const QString &programName, const QString &section, const QString &key);
QString insertDefault(const QString &programName, const QString &section, const QString &key, const QString &value);
QString remove(const QString &programName, const QString &section, const QString &key);
QString write(const QString &programName, const QString &section, const QString &key, const QString &value);
}   // namespace ParamStatements

// An integer setting: the text read as a whole number, or the fallback when it is not one.
int ParamToInt(const QString &value, int fallback);
