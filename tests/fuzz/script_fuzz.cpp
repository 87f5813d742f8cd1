// Script source as a stored FSCRIPT brings it: compiled, and when it compiles its main block and its
// routines without parameters run with a small budget and no host. Nothing may crash (a script too
// deeply nested is a compile error); a compile error has its place in the text; compiling the same
// text twice gives the same answer; a run ends within its budget.
#include "fuzzsupport.h"

#include "core/script/scriptengine.h"

#include <QElapsedTimer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString source = QString::fromUtf8(FuzzBytes(data, size));
    ScriptEngine engine;
    ScriptLimits limits;
    limits.maxSteps = 20000;
    limits.maxMilliseconds = 2000;
    engine.setLimits(limits);
    ScriptError error;
    const bool compiled = engine.compile(source, &error);
    ScriptError again;
    FUZZ_CHECK(engine.compile(source, &again) == compiled && again.text() == error.text(),
               QStringLiteral("a second compile answered otherwise: ") + error.text() + QStringLiteral(" / ")
                   + again.text());
    if (!compiled) {
        const int lines = source.count(QLatin1Char('\n')) + 1;
        FUZZ_CHECK(!error.message.isEmpty() && error.line >= 1 && error.line <= lines && error.column >= 1,
                   QStringLiteral("a compile error without its place: ") + error.text());
        return 0;
    }
    QElapsedTimer clock;
    clock.start();
    ScriptError runError;
    engine.run(&runError);
    for (const QString &routine : engine.routineNames())
        if (engine.parameterCount(routine) == 0)
            engine.call(routine, {}, nullptr, &runError);
    // Every run has 2 s; a generous margin for a loaded machine.
    FUZZ_CHECK(clock.elapsed() < 20000 * qint64(1 + engine.routineNames().size()),
               QStringLiteral("the runs took %1 ms").arg(clock.elapsed()));
    return 0;
}
