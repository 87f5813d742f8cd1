#pragma once
#include <QString>

// The help text and user notes of a dialog: "Help/<component name>" and "Help/<component name>Ek"
// below the program folder, plain text. Missing files read as empty; write errors are ignored.
class HelpFiles
{
public:
    explicit HelpFiles(const QString &componentName);
    QString helpPath() const;
    QString notesPath() const;
    QString readHelp() const;
    QString readNotes() const;
    void writeHelp(const QString &text) const;
    void writeNotes(const QString &text) const;

private:
    QString m_name;
};
