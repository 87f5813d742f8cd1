/*
 * Password values for kartbasctl come from a file, the environment, the command line or the
 * terminal. SecretOption takes the first source present in this order: "--NAME-file", the
 * environment variable, then "--NAME". ReadSecretFile also serves the settings command's
 * --value-file. PromptSecret asks on the terminal with echo turned off. Each returns no value when
 * nothing is available, and only a failed file read writes *error.
 */
#include "ctl/secretoptions.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

std::optional<QString> ReadSecretFile(const QString &option, const QString &path, QString *error)
{
    const QFileInfo info(path);
    QFile f(path);
    // A password file is one short line; anything else is not read (a pipe could block for ever).
    if (!info.isFile() || info.size() > 4096 || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = option + QStringLiteral(": cannot read ") + path;
        return std::nullopt;
    }
    QString line = QString::fromUtf8(f.readLine());
    // Only the first line is read, and trailing CR and LF are stripped, so a line written as
    // "abc\r\n" yields "abc".
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

std::optional<QString> SecretOption(const QStringList &args, const QString &name, const char *environmentVariable,
                                    QString *error)
{
    const QString fileOption = QStringLiteral("--") + name + QStringLiteral("-file");
    const int fileAt = args.indexOf(fileOption);
    // The file option wins even when the variable is set. A "--NAME-file" with no path gives an
    // empty path, which is not a file, so it reports an error.
    if (fileAt >= 0)
        return ReadSecretFile(fileOption, args.value(fileAt + 1), error);
    // A variable that is set but empty still counts and yields an empty password.
    if (qEnvironmentVariableIsSet(environmentVariable))
        return qEnvironmentVariable(environmentVariable);
    const QString option = QStringLiteral("--") + name;
    const int at = args.indexOf(option);
    // A "--NAME" at the end with no value is ignored.
    if (at >= 0 && at + 1 < args.size()) {
        std::fprintf(stderr,
                     "warning: %s on the command line is readable by every user of this computer; use %s FILE "
                     "or the variable %s\n",
                     qPrintable(option), qPrintable(fileOption), environmentVariable);
        return args.at(at + 1);
    }
    return std::nullopt;
}

std::optional<QString> PromptSecret(const QString &prompt)
{
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    termios before{};
    if (::tcgetattr(STDIN_FILENO, &before) != 0)
        return std::nullopt;
    termios silent = before;
    silent.c_lflag &= ~tcflag_t(ECHO);
    std::fprintf(stderr, "%s", qPrintable(prompt));
    std::fflush(stderr);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    // fgets stops at 511 bytes, and anything longer stays unread on standard input.
    char buffer[512] = {};
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    std::fprintf(stderr, "\n");
    if (!read)
        return std::nullopt;
    QString line = QString::fromUtf8(buffer);
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}
