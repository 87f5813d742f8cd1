// The script engine against Lua 5.4 on the same programs, in the same run: a counted loop with an add,
// a while loop with if/mod on globals, calls of a small function, string appends, a recursive
// fib(27), and appends of three parts at 10^5 and 10^6 (whose ratio shows they are linear). Also the
// compile time of a 2 000-line script.
#include "programservices.h"
#include "core/dialogs/scripteddialogs.h"
#include "ratioreporter.h"

#include "core/script/scriptengine.h"

#include <QCoreApplication>
#include <lua5.4/lua.hpp>

namespace {

// A ScriptHost that keeps only the text of the latest WriteLn and answers every other request with
// nothing or false, so runOurs can check a program's answer while printing costs almost nothing
// during timing.
class QuietHost : public ScriptHost
{
public:
    // Each call overwrites the previous text, so after many runs `last` holds the final line of
    // the last run, which is the one line every Pascal program here writes.
    void writeLine(const QString &text) override { last = text; }
    void showMessage(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    bool knowsName(const QString &) const override { return false; }
    bool globalValue(const QString &, ScriptValue *) override { return false; }
    bool callFunction(const QString &, const ScriptArgs &, ScriptValue *) override { return false; }
    QString last;
};

// One benchmark case: the same work written for the engine and for Lua, and the answer text both
// must produce. The Lua chunk returns its answer as a string, since it has no WriteLn.
struct Program {
    const char *pascal;
    const char *lua;
    const char *expected;
};

// The BM_ functions pick programs by index, so the order of entries must stay as it is. Worked
// answers: 1 + … + 10^6 = 10^6·(10^6+1)/2 = 500000500000; i from 0 to 999999 has 333334 multiples
// of 3, counting 0; the three-part appends add one digit and one comma each time, so 10^5 rounds
// give 200000 characters.
const Program programs[] = {
    {"var i, s: Integer; begin s := 0; for i := 1 to 1000000 do s := s + i; WriteLn(s); end.",
     "local s = 0 for i = 1, 1000000 do s = s + i end return tostring(s)", "500000500000"},
    {"var i, n: Integer; begin i := 0; n := 0; while i < 1000000 do begin if i mod 3 = 0 then n := n + 1; i := i + 1; "
     "end; WriteLn(n); end.",
     "i = 0 n = 0 while i < 1000000 do if i % 3 == 0 then n = n + 1 end i = i + 1 end return tostring(n)", "333334"},
    {"function Add(a, b: Integer): Integer; begin Result := a + b; end;\n"
     "var i, s: Integer; begin s := 0; for i := 1 to 1000000 do s := Add(s, 1); WriteLn(s); end.",
     "local function add(a, b) return a + b end local s = 0 for i = 1, 1000000 do s = add(s, 1) end return tostring(s)",
     "1000000"},
    {"var i: Integer; s: String; begin s := ''; for i := 1 to 100000 do s := s + 'x'; WriteLn(Length(s)); end.",
     "local t = {} for i = 1, 100000 do t[#t + 1] = 'x' end return tostring(#table.concat(t))", "100000"},
    {"function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); end;\n"
     "begin WriteLn(Fib(27)); end.",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return tostring(fib(27))",
     "196418"},
    // Lua's strings cannot grow in place: its way to the same text is a table of the parts.
    {"var i: Integer; s: String; begin s := ''; for i := 1 to 100000 do s := s + IntToStr(i mod 10) + ','; "
     "WriteLn(Length(s)); end.",
     "local t = {} for i = 1, 100000 do t[#t + 1] = tostring(i % 10) t[#t + 1] = ',' end "
     "return tostring(#table.concat(t))",
     "200000"},
    {"var i: Integer; s: String; begin s := ''; for i := 1 to 1000000 do s := s + IntToStr(i mod 10) + ','; "
     "WriteLn(Length(s)); end.",
     "local t = {} for i = 1, 1000000 do t[#t + 1] = tostring(i % 10) t[#t + 1] = ',' end "
     "return tostring(#table.concat(t))",
     "2000000"},
};

// The program is compiled once, before timing, so only engine.run is measured. A compile error
// skips the benchmark with the engine's message.
void runOurs(benchmark::State &state, const Program &p)
{
    QuietHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    if (!engine.compile(QString::fromUtf8(p.pascal), &error)) {
        state.SkipWithError(error.text().toUtf8().constData());
        return;
    }
    // Every iteration runs the same compiled program again. The answer is checked only after the
    // loop, against the last run's output.
    for (auto _ : state) {
        if (!engine.run(&error))
            state.SkipWithError(error.text().toUtf8().constData());
    }
    if (host.last != QLatin1String(p.expected))
        state.SkipWithError("wrong answer");
}

// Each benchmark gets a fresh Lua state with the standard libraries, which the chunks need for
// tostring and table.concat. The state is closed on every path out of the function.
void runLua(benchmark::State &state, const Program &p)
{
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadstring(L, p.lua) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    // luaL_ref pops the compiled chunk into the registry. lua_pcall consumes the function it
    // calls, so without this reference the chunk would be gone after the first run.
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    std::string last;
    for (auto _ : state) {
        // The chunk is pushed again from the registry before each call.
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        // One result is asked for: the string the chunk returns.
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        // The answer is copied into a std::string before the pop, because the pointer points into
        // memory that Lua owns.
        last = lua_tostring(L, -1);
        // Popping the result keeps the stack at the same depth on every iteration.
        lua_pop(L, 1);
    }
    if (last != p.expected)
        state.SkipWithError("wrong answer");
    lua_close(L);
}

// Each Ours/Lua pair passes the same programs entry, so the ratios in main compare equal work.
void BM_OursCountedLoop(benchmark::State &s)
{
    runOurs(s, programs[0]);
}
void BM_LuaCountedLoop(benchmark::State &s)
{
    runLua(s, programs[0]);
}
void BM_OursWhileIfMod(benchmark::State &s)
{
    runOurs(s, programs[1]);
}
void BM_LuaWhileIfMod(benchmark::State &s)
{
    runLua(s, programs[1]);
}
void BM_OursCalls(benchmark::State &s)
{
    runOurs(s, programs[2]);
}
void BM_LuaCalls(benchmark::State &s)
{
    runLua(s, programs[2]);
}
void BM_OursAppends(benchmark::State &s)
{
    runOurs(s, programs[3]);
}
void BM_LuaAppends(benchmark::State &s)
{
    runLua(s, programs[3]);
}

void BM_OursFib27(benchmark::State &s)
{
    runOurs(s, programs[4]);
}
void BM_LuaFib27(benchmark::State &s)
{
    runLua(s, programs[4]);
}
void BM_OursThreePartAppends100k(benchmark::State &s)
{
    runOurs(s, programs[5]);
}
void BM_LuaThreePartAppends100k(benchmark::State &s)
{
    runLua(s, programs[5]);
}
// Same work as the 100k case with ten times the rounds. main divides this time by that one to
// check that the cost grows linearly.
void BM_OursThreePartAppends1M(benchmark::State &s)
{
    runOurs(s, programs[6]);
}
void BM_LuaThreePartAppends1M(benchmark::State &s)
{
    runLua(s, programs[6]);
}

// A form script of 2 000 lines: 200 routines of ten lines each.
QString bigScript()
{
    QString s = QStringLiteral("var Total: Integer;\n");
    for (int r = 0; r < 200; ++r) {
        // %1 gives each routine its own name, Step0 to Step199, and r also goes into its constant
        // (r = 7 gives Step7 and "+ 7").
        s += QStringLiteral("procedure Step%1(n: Integer);\nvar k: Integer;\nbegin\n").arg(r);
        s +=
            QStringLiteral("  k := n * 2 + %1;\n  if k mod 3 = 0 then Total := Total + k\n  else Total := Total - 1;\n")
                .arg(r);
        s += QStringLiteral("  WriteLn(IntToStr(k) + ' adım');\nend;\n\n");
    }
    return s;
}

// The source is built before timing, and every iteration compiles all of it again on the same
// engine, so only compile is measured.
void BM_OursCompile2000Lines(benchmark::State &state)
{
    const QString source = bigScript();
    QuietHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    for (auto _ : state)
        if (!engine.compile(source, &error))
            state.SkipWithError(error.text().toUtf8().constData());
}

}   // namespace

// Times are in milliseconds. Each benchmark runs at least 0.3 s per repetition, and all three
// repetitions are reported, not only their aggregates.
#define KARTBAS_BM(fn)                                                                                                 \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(3)->ReportAggregatesOnly(false)
KARTBAS_BM(BM_OursCountedLoop);
KARTBAS_BM(BM_LuaCountedLoop);
KARTBAS_BM(BM_OursWhileIfMod);
KARTBAS_BM(BM_LuaWhileIfMod);
KARTBAS_BM(BM_OursCalls);
KARTBAS_BM(BM_LuaCalls);
KARTBAS_BM(BM_OursAppends);
KARTBAS_BM(BM_LuaAppends);
KARTBAS_BM(BM_OursFib27);
KARTBAS_BM(BM_LuaFib27);
KARTBAS_BM(BM_OursThreePartAppends100k);
KARTBAS_BM(BM_LuaThreePartAppends100k);
KARTBAS_BM(BM_OursThreePartAppends1M);
KARTBAS_BM(BM_LuaThreePartAppends1M);
KARTBAS_BM(BM_OursCompile2000Lines);

// The application object and ProgramServices exist for the whole run, before any benchmark starts.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    return RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        // Each line divides our time by Lua's for the same program, with 3.0 as the bound.
        r.printRatio("counted loop (10^6) / Lua", "BM_OursCountedLoop", "BM_LuaCountedLoop", 3.0);
        r.printRatio("while if mod on globals (10^6) / Lua", "BM_OursWhileIfMod", "BM_LuaWhileIfMod", 3.0);
        r.printRatio("10^6 calls / Lua", "BM_OursCalls", "BM_LuaCalls", 3.0);
        r.printRatio("10^5 string appends / Lua", "BM_OursAppends", "BM_LuaAppends", 3.0);
        r.printRatio("fib(27) / Lua", "BM_OursFib27", "BM_LuaFib27", 3.0);
        r.printRatio("10^5 three-part appends / Lua", "BM_OursThreePartAppends100k", "BM_LuaThreePartAppends100k", 3.0);
        r.printRatio("10^6 three-part appends / Lua", "BM_OursThreePartAppends1M", "BM_LuaThreePartAppends1M", 3.0);
        // Ten times the work is given a bound of 12. For example, 30 ms at 10^5 passes with up to
        // 360 ms at 10^6.
        r.printRatio("three-part appends 10^6 / 10^5 (linear: <= 12)", "BM_OursThreePartAppends1M",
                     "BM_OursThreePartAppends100k", 12.0);
        std::printf("TIME  compile a 2 000-line script           %.2f ms (goal <= 20 ms)\n",
                    r.time("BM_OursCompile2000Lines"));
    });
}
