#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Passwords for kartbasctl without putting them where every local user can read them (the process
// list shows the command line): "--NAME-file FILE" (the first line of a plain file), the environment
// variable, or the old "--NAME TEXT" with a warning on standard error. Nothing given: no value.
// An unreadable file is an error (the message in *error).
std::optional<QString> SecretOption(const QStringList &args, const QString &name, const char *environmentVariable,
                                    QString *error = nullptr);

// The first line of a plain file of at most 4 kB given with "option"; no value (the message in *error)
// when it cannot be read.
std::optional<QString> ReadSecretFile(const QString &option, const QString &path, QString *error = nullptr);

// Asks for a password on the terminal without echo; no value when standard input is not a terminal.
std::optional<QString> PromptSecret(const QString &prompt);
