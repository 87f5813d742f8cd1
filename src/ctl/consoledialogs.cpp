/*
 * Prints each recorded dialog to standard output after the scripted base has recorded it, and
 * counts the errors that errorShown reports.
 */
#include "ctl/consoledialogs.h"

#include <cstdio>

void ConsoleDialogs::record(const QString &kind, const QString &caption, const QString &text)
{
    ScriptedDialogs::record(kind, caption, text);
    // Status messages stay with the base class's record only: neither printed nor counted.
    if (kind == QLatin1String("status"))
        return;
    if (kind == QLatin1String("error") || kind == QLatin1String("captioned-error"))
        ++m_errors;
    QString head = QLatin1Char('[') + kind + QLatin1Char(']');
    const QString title = caption.trimmed();
    // Kind "error" with caption "Kart " gives the head "[error] Kart:"; a caption already ending
    // in a colon gets no second one.
    if (!title.isEmpty())
        head += QStringLiteral(" ") + title + (title.endsWith(QLatin1Char(':')) ? QString() : QStringLiteral(":"));
    const QByteArray out = (head + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}
