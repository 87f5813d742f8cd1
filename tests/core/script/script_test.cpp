// Every script in cases/ runs in the engine; its comments say what it must print ("// expect: …",
// one line each, in order) or the error it must stop with ("// expect-error: line:column: message").
// "// steps: N" limits the script's steps, "// milliseconds: N" its time; "// confirm: yes|no" answers Confirm.
#include "core/script/scriptbinding.h"
#include "core/script/scriptengine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

// gtest prints QString values in failure messages as quoted text through this overload.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A guest record as scripts see an object: Name and Room to read and write, Greet(text) to call.
class GuestObject : public ScriptObject
{
public:
    QString className() const override { return QStringLiteral("TGuest"); }
    // Names match in any case. false for any other name means the object has no such property.
    bool property(const QString &name, ScriptValue *value) override
    {
        if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            *value = ScriptValue::fromString(guestName);
        else if (name.compare(QLatin1String("Room"), Qt::CaseInsensitive) == 0)
            *value = ScriptValue::fromInt(room);
        else
            return false;
        return true;
    }
    bool setProperty(const QString &name, const ScriptValue &value) override
    {
        if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            guestName = value.toText();
        else if (name.compare(QLatin1String("Room"), Qt::CaseInsensitive) == 0 && value.type == ScriptValue::Type::Int)
            room = value.i;
        else
            return false;
        return true;
    }
    bool callMethod(const QString &name, const ScriptArgs &args, ScriptValue *result) override
    {
        if (name.compare(QLatin1String("Greet"), Qt::CaseInsensitive) != 0)
            return false;
        // A wrong argument count throws a ScriptError with zero line and column and budget false,
        // instead of returning false as an unknown name does.
        if (args.size() != 1)
            throw ScriptError{QStringLiteral("Greet needs one argument"), 0, 0, false};
        *result = ScriptValue::fromString(args.at(0).toText() + QStringLiteral(", ") + guestName);
        return true;
    }
    QString guestName = QStringLiteral("Ayşe");
    qint64 room = 101;
};

// Everything the script writes, shows or asks goes into output in order, with "message: " and
// "confirm: " prefixes, so one list holds the whole run.
class RecordingHost : public ScriptHost
{
public:
    void writeLine(const QString &text) override { output << text; }
    void showMessage(const QString &text) override { output << QStringLiteral("message: ") + text; }
    bool confirm(const QString &text) override
    {
        output << QStringLiteral("confirm: ") + text;
        return answer;
    }
    // Tells the compiler that Guest and Beep exist, in any case, so scripts naming them compile.
    bool knowsName(const QString &name) const override
    {
        return name.compare(QLatin1String("Guest"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("Beep"), Qt::CaseInsensitive) == 0;
    }
    bool globalValue(const QString &name, ScriptValue *value) override
    {
        if (name.compare(QLatin1String("Guest"), Qt::CaseInsensitive) != 0)
            return false;
        *value = ScriptValue::fromObject(guest);
        return true;
    }
    // Beep ignores its arguments and records "beep"; any other name returns false.
    bool callFunction(const QString &name, const ScriptArgs &, ScriptValue *) override
    {
        if (name.compare(QLatin1String("Beep"), Qt::CaseInsensitive) != 0)
            return false;
        output << QStringLiteral("beep");
        return true;
    }
    QStringList output;
    bool answer = true;
    // One shared object is returned on every read of Guest, so a value set on it is seen by later
    // reads.
    std::shared_ptr<GuestObject> guest = std::make_shared<GuestObject>();
};

QStringList caseFiles()
{
    QStringList files;
    // Sorted by name, so the instantiated cases come in a stable order.
    for (const QString &f :
         QDir(QStringLiteral(KARTBAS_SCRIPT_CASES)).entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name))
        files << f;
    return files;
}

class ScriptCase : public testing::TestWithParam<QString>
{};

TEST_P(ScriptCase, PrintsWhatItsCommentsExpect)
{
    QFile file(QStringLiteral(KARTBAS_SCRIPT_CASES "/") + GetParam());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(file.readAll());
    QStringList expected;
    QString expectedError;
    ScriptLimits limits;
    RecordingHost host;
    // Matches e.g. "  // expect: 3": kind "expect", value "3". At most one space after the colon
    // is dropped, so other leading spaces stay in the value.
    static const QRegularExpression directive(
        QStringLiteral("^\\s*//\\s*(expect|expect-error|steps|milliseconds|confirm):\\s?(.*)$"));
    for (const QString &line : source.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = directive.match(line);
        if (!m.hasMatch())
            continue;
        // Splitting on '\n' leaves a '\r' on each line of a CR LF file, which would spoil the
        // compare.
        const QString kind = m.captured(1), value = m.captured(2).remove(QLatin1Char('\r'));
        if (kind == QLatin1String("expect"))
            expected << value;
        else if (kind == QLatin1String("expect-error"))
            expectedError = value;
        else if (kind == QLatin1String("steps"))
            limits.maxSteps = value.toLongLong();
        else if (kind == QLatin1String("milliseconds"))
            limits.maxMilliseconds = value.toInt();
        else
            host.answer = value == QLatin1String("yes");
    }
    ScriptEngine engine;
    engine.setHost(&host);
    engine.setLimits(limits);
    ScriptError error;
    // run only follows a successful compile, and error holds whichever step failed.
    const bool ok = engine.compile(source, &error) && engine.run(&error);
    EXPECT_EQ(host.output, expected) << GetParam().toStdString();
    if (expectedError.isEmpty())
        EXPECT_TRUE(ok) << error.text().toStdString();
    else
        EXPECT_EQ(ok ? QString() : error.text(), expectedError);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptCase, testing::ValuesIn(caseFiles()),
                         [](const testing::TestParamInfo<QString> &param) {
                             QString name = param.param;
                             // Drops ".pas", then "-" becomes "_", since gtest parameter names
                             // allow only letters, digits and underscores: "for-loop.pas" becomes
                             // "for_loop".
                             name.chop(4);
                             return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

TEST(ScriptEngine, RoutinesRunByNameWithTheirArgumentsAndTellWhatTheyCall)
{
    RecordingHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    ASSERT_TRUE(
        engine.compile(QStringLiteral("function Twice(x: Integer): Integer; begin Result := x * 2; end;\n"
                                      "procedure onFormAfterShow; begin inherited; WriteLn(Twice(4)); Beep; end;\n"
                                      "procedure onRecordBeforePost; begin Beep; inherited; end;\n"),
                       &error))
        << error.text().toStdString();
    // Routine names are looked up in any case.
    EXPECT_TRUE(engine.hasRoutine(QStringLiteral("ONFORMAFTERSHOW")));
    EXPECT_FALSE(engine.hasRoutine(QStringLiteral("onFormBeforeClose")));
    ScriptValue result;
    // twice(21) reaches Twice and returns 21 * 2 = 42 in result.i.
    ASSERT_TRUE(engine.call(QStringLiteral("twice"), {ScriptValue::fromInt(21)}, &result, &error));
    EXPECT_EQ(result.i, 42);
    ASSERT_TRUE(engine.call(QStringLiteral("onFormAfterShow"), {}, nullptr, &error));
    // inherited adds nothing to output here: Twice(4) prints "8", then Beep.
    EXPECT_EQ(host.output, (QStringList{QStringLiteral("8"), QStringLiteral("beep")}));
    // callsOf lists calls in source order, including inherited, built-ins such as WriteLn and the
    // script's own routines.
    EXPECT_EQ(engine.callsOf(QStringLiteral("onFormAfterShow")),
              (QStringList{QStringLiteral("inherited"), QStringLiteral("WriteLn"), QStringLiteral("Twice"),
                           QStringLiteral("Beep")}));
    EXPECT_EQ(engine.callsOf(QStringLiteral("onRecordBeforePost")).last(), QStringLiteral("inherited"));
    EXPECT_FALSE(engine.call(QStringLiteral("missing"), {}, nullptr, &error));
    // A routine called with fewer arguments than it declares fails the call.
    EXPECT_FALSE(engine.call(QStringLiteral("Twice"), {}, nullptr, &error)) << "an argument is missing";
}

TEST(ScriptEvents, BindingLinesSplitAtTheirFirstTwoCommas)
{
    const QVector<ScriptEventLine> lines = parseScriptEvents(QStringLiteral(
        "BtnOk,OnClick,BtnOkClick\r\n\n  EdAd , OnChange , AdDegisti \nbozuk satır\nA,,B\nCb,OnChange,Bir,İki\r"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).component, QStringLiteral("BtnOk"));
    EXPECT_EQ(lines.at(0).routine, QStringLiteral("BtnOkClick"));
    EXPECT_EQ(lines.at(1).event, QStringLiteral("OnChange"));
    EXPECT_EQ(lines.at(1).routine, QStringLiteral("AdDegisti"));
    EXPECT_EQ(lines.at(1).line, 3);
    EXPECT_EQ(lines.at(2).routine, QStringLiteral("Bir,İki")) << "a third comma belongs to the routine";
    EXPECT_EQ(lines.at(2).line, 6);
}

TEST(ScriptEvents, OnlyRealCallsCountForTheBindingMode)
{
    RecordingHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    ASSERT_TRUE(engine.compile(QStringLiteral("procedure A; begin Guest.Name := 'x'; inherited; Guest.Room := 2; end;\n"
                                              "procedure B; begin inherited; Beep; end;\n"
                                              "procedure C; begin Beep; end;\n"
                                              "procedure D; begin end;\n"),
                               &error))
        << error.text().toStdString();
    // In A, setting Guest's properties is not a call, which leaves inherited as the only call, so
    // A binds After.
    EXPECT_EQ(bindingModeOf(engine.callsOf(QStringLiteral("A"))), ScriptBindingMode::After)
        << "reading or setting a host's object is no call";
    EXPECT_EQ(bindingModeOf(engine.callsOf(QStringLiteral("b"))), ScriptBindingMode::After);
    // C and D have no inherited at all, C with another call and D empty, so both bind Replace.
    EXPECT_EQ(bindingModeOf(engine.callsOf(QStringLiteral("C"))), ScriptBindingMode::Replace);
    EXPECT_EQ(bindingModeOf(engine.callsOf(QStringLiteral("D"))), ScriptBindingMode::Replace);
    EXPECT_EQ(engine.parameterCount(QStringLiteral("a")), 0);
    // 0 for a routine without parameters, -1 for a name with no routine.
    EXPECT_EQ(engine.parameterCount(QStringLiteral("yok")), -1);
}

TEST(ScriptEngine, GlobalsKeepTheirValuesBetweenCallsAndStartAfreshOnCompile)
{
    RecordingHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    const QString source =
        QStringLiteral("var Count: Integer;\nprocedure Tick; begin Count := Count + 1; WriteLn(Count); end;\n");
    ASSERT_TRUE(engine.compile(source, &error));
    ASSERT_TRUE(engine.call(QStringLiteral("Tick"), {}, nullptr, &error));
    ASSERT_TRUE(engine.call(QStringLiteral("Tick"), {}, nullptr, &error));
    ASSERT_TRUE(engine.compile(source, &error));
    ASSERT_TRUE(engine.call(QStringLiteral("Tick"), {}, nullptr, &error));
    // Tick prints 1 and 2 as Count persists between calls; recompiling starts Count afresh, so the
    // third call prints 1 again.
    EXPECT_EQ(host.output, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}));
}

// One generated source for the depth test, with a name to show in failure messages.
struct DeepSource {
    const char *name;
    QString source;
    const char *error;   // the compile error's beginning; null when the script compiles and runs
};

QString repeated(const char *text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

// Sources nested far deeper than any written by hand (a stored script of 40 kB of parentheses killed
// the station): each is a compile error with its place, never a stack overflow.
TEST(ScriptEngine, DeeplyNestedSourcesAreCompileErrorsNotCrashes)
{
    // Each failing case nests one construct 20000 times. The chain cases have a separate message
    // from the nesting ones.
    const DeepSource cases[] = {
        {"parentheses",
         QStringLiteral("begin\n  WriteLn(") + repeated("(", 20000) + QStringLiteral("1") + repeated(")", 20000)
             + QStringLiteral(");\nend."),
         "Nested too deeply"},
        {"blocks", repeated("begin ", 20000) + repeated("end; ", 20000), "Nested too deeply"},
        {"if statements",
         QStringLiteral("begin ") + repeated("if True then ", 20000) + QStringLiteral("WriteLn(1); end."),
         "Nested too deeply"},
        {"not", QStringLiteral("begin WriteLn(") + repeated("not ", 20000) + QStringLiteral("True); end."),
         "Nested too deeply"},
        {"signs", QStringLiteral("begin WriteLn(") + repeated("- ", 20000) + QStringLiteral("1); end."),
         "Nested too deeply"},
        {"calls",
         QStringLiteral("begin WriteLn(") + repeated("Abs(", 20000) + QStringLiteral("1") + repeated(")", 20000)
             + QStringLiteral("); end."),
         "Nested too deeply"},
        {"operator chain",
         QStringLiteral("var x: Integer; begin x := 1; WriteLn(x") + repeated(" + x", 20000)
             + QStringLiteral("); end."),
         "Expression too deeply nested"},
        {"member chain", QStringLiteral("begin WriteLn(Guest") + repeated(".Name", 20000) + QStringLiteral("); end."),
         "Expression too deeply nested"},
        {"index chain",
         QStringLiteral("var s: String; begin s := 'a'; WriteLn(s") + repeated("[1]", 20000)
             + QStringLiteral("); end."),
         "Expression too deeply nested"},
        {"deep but allowed",
         QStringLiteral("var x: Integer; begin x := 1; WriteLn(") + repeated("(", 60) + QStringLiteral("x")
             + repeated(" + x", 900) + repeated(")", 60) + QStringLiteral("); end."),
         nullptr},
    };
    // The allowed case is 60 parentheses around x plus 900 more x, each 1, so it prints 1 + 900 =
    // 901.
    for (const DeepSource &c : cases) {
        RecordingHost host;
        ScriptEngine engine;
        engine.setHost(&host);
        ScriptError error;
        const bool ok = engine.compile(c.source, &error) && engine.run(&error);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.name << ": " << error.text().toStdString();
            EXPECT_EQ(host.output, QStringList{QStringLiteral("901")}) << c.name;
            continue;
        }
        EXPECT_FALSE(ok) << c.name;
        // compiled() stays false, so the error came from compile and not from run.
        EXPECT_FALSE(engine.compiled()) << c.name << ": a compile error, not a run-time one";
        EXPECT_TRUE(error.message.startsWith(QLatin1String(c.error))) << c.name << ": " << error.text().toStdString();
        EXPECT_GT(error.line, 0) << c.name;
        EXPECT_GT(error.column, 0) << c.name;
    }
}

// Nesting within the limits, times the call depth, can be more than the stack: a recursion at the
// bottom of a tall expression stops with the script's stack error, not with a crash.
TEST(ScriptEngine, RecursionInsideATallExpressionStopsBeforeTheStackEnds)
{
    RecordingHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    // Each level of Down adds a 990-term expression to the recursion. 100000 levels go past the
    // engine's call depth before any result is printed.
    const QString source = QStringLiteral("var d: Double;\nfunction Down(n: Integer): Double;\nbegin\n  Result := 0;\n"
                                          "  if n > 0 then Result := Down(n - 1)")
        + repeated(" + d", 990) + QStringLiteral(";\nend;\nbegin\n  d := 0.5;\n  WriteLn(Down(100000));\nend.\n");
    ASSERT_TRUE(engine.compile(source, &error)) << error.text().toStdString();
    EXPECT_FALSE(engine.run(&error));
    // 5:27 is the D of Down(n - 1) in the if line, the call that went too deep.
    EXPECT_EQ(error.text(), QStringLiteral("5:27: Stack overflow: 'Down' called too deep"));
    // WriteLn never got its argument, so nothing was printed.
    EXPECT_TRUE(host.output.isEmpty());
}

}   // namespace
