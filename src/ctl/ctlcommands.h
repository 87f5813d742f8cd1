#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class ConsoleDialogs;

// What every kartbasctl command gets: its arguments after the command words and the global options.
struct CtlContext {
    QStringList args;   // the command's own arguments
    QString user;   // --user
    QString password;   // --password-file, $KARTBAS_PASSWORD (or the old --password)
    bool passwordGiven = false;
    bool yes = false;   // --yes: confirmations answered with yes
    ConsoleDialogs *dialogs = nullptr;
};

using CtlCommand = std::function<int(CtlContext &)>;

// Registers a command ("init", "encoder place-card", …). Used from static initialisers.
struct CtlRegistration {
    CtlRegistration(const QString &words, const QString &usage, CtlCommand command);
};

// Argument helpers: the value after an option, and whether a flag is present.
QString optionValue(const QStringList &args, const QString &option, const QString &fallback = QString());
bool hasFlag(const QStringList &args, const QString &flag);

// Opens the central data module on the home and runs its creation steps; false (with the message
// printed) when the database cannot be opened.
bool openDataModule();

// A line on standard output (flushed), and a refusal on standard error ("kartbasctl: …") returning
// the exit code.
void say(const QString &text);
int refuse(const QString &text, int code = 1);

// Signs the command's user in (--user; the password from --password-file, $KARTBAS_PASSWORD or, on a
// terminal, asked without echo), after the data module is open. False with the reason shown.
bool signInForCommand(CtlContext &ctx);
