/*
 * Decides how a routine bound to a component's event runs alongside the component's own handler,
 * and reads a form's "component,event,routine" binding lines into records.
 */
#include "core/script/scriptbinding.h"

#include <QRegularExpression>

namespace {
bool isInherited(const QString &name)
{
    return name.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0;
}
}   // namespace

ScriptBindingMode bindingModeOf(const QStringList &calls)
{
    // A routine with no calls replaces the handler. A routine whose only call is "inherited" has
    // it as both first and last call; the first test wins and gives After.
    if (calls.isEmpty())
        return ScriptBindingMode::Replace;
    if (isInherited(calls.first()))
        return ScriptBindingMode::After;
    if (isInherited(calls.last()))
        return ScriptBindingMode::Before;
    return ScriptBindingMode::Replace;
}

QVector<ScriptEventLine> parseScriptEvents(const QString &text)
{
    QVector<ScriptEventLine> bindings;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int first = line.indexOf(QLatin1Char(','));
        const int second = first < 0 ? -1 : line.indexOf(QLatin1Char(','), first + 1);
        if (second < 0)
            continue;
        ScriptEventLine b;
        b.component = line.left(first).trimmed();
        b.event = line.mid(first + 1, second - first - 1).trimmed();
        b.routine = line.mid(second + 1).trimmed();
        // i counts every split line, including the skipped ones, so line is the position in the
        // whole text.
        b.line = i + 1;
        if (!b.component.isEmpty() && !b.event.isEmpty() && !b.routine.isEmpty())
            bindings.append(b);
    }
    return bindings;
}
