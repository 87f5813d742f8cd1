#include "scriptprivate.h"

namespace script {

namespace {
// Deeper than any sensible script; a runaway recursion stops here instead of overflowing the stack.
constexpr int MaxCallDepth = 400;

struct FrameSwitch {
    Context &ctx;
    Frame *frame;
    Routine *routine;
    FrameSwitch(Context &c, Frame *f, Routine *r) : ctx(c), frame(c.frame), routine(c.routine)
    {
        ctx.frame = f;
        ctx.routine = r;
        ++ctx.depth;
    }
    ~FrameSwitch()
    {
        ctx.frame = frame;
        ctx.routine = routine;
        --ctx.depth;
    }
};

ScriptValue runBody(Context &ctx, Routine &routine, Frame &frame, const Node &at)
{
    if (ctx.depth >= MaxCallDepth)
        at.fail(QStringLiteral("Stack overflow: '%1' called too deep").arg(routine.name));
    for (int k = 0; k < routine.slotCount; ++k)
        if (frame.slots[k].isNull() && routine.slotTypes.at(k) != VarType::Variant
            && routine.slotTypes.at(k) != VarType::Object)
            frame.slots[k] = defaultValue(routine.slotTypes.at(k));
    FrameSwitch use(ctx, &frame, &routine);
    routine.body->exec(ctx);
    // The frame ends here: its result is moved out, not copied.
    return routine.resultSlot >= 0 ? std::move(frame.slots[routine.resultSlot]) : ScriptValue();
}

}   // namespace

ScriptValue callRoutine(Context &ctx, Routine &routine, std::vector<ExprPtr> &args, const Node &at)
{
    Frame frame;
    frame.slots.resize(routine.slotCount);
    int refs = 0;
    for (const Parameter &p : routine.params)
        refs += p.byRef ? 1 : 0;
    frame.refs.resize(refs);
    // The arguments are worked out in the caller's frame.
    for (int k = 0; k < routine.params.size(); ++k) {
        const Parameter &p = routine.params.at(k);
        Expr &a = *args[size_t(k)];
        if (p.byRef) {
            frame.refs[routine.paramIndex.at(k)] = a.ref(ctx);
            continue;
        }
        ScriptValue &slot = frame.slots[routine.paramIndex.at(k)];
        // A plain integer into an Integer or Variant parameter: no value built on the way.
        qint64 x;
        ScriptValue v;
        if (a.evalInt(ctx, &x, &v)) {
            if (p.type == VarType::Int || p.type == VarType::Variant) {
                slot = ScriptValue::fromInt(x);
                continue;
            }
            v = ScriptValue::fromInt(x);
        }
        slot = p.type == VarType::Variant ? std::move(v) : coerce(v, p.type, a);
    }
    return runBody(ctx, routine, frame, at);
}

ScriptValue callRoutineWith(Context &ctx, Routine &routine, const ScriptArgs &args, const Node &at)
{
    if (args.size() != routine.params.size())
        at.fail(QStringLiteral("'%1' expects %2 argument(s), %3 given")
                    .arg(routine.name)
                    .arg(routine.params.size())
                    .arg(args.size()));
    Frame frame;
    frame.slots.resize(routine.slotCount);
    std::vector<ScriptValue> held(size_t(args.size()));
    int refs = 0;
    for (const Parameter &p : routine.params)
        refs += p.byRef ? 1 : 0;
    frame.refs.resize(refs);
    for (int k = 0; k < args.size(); ++k) {
        const Parameter &p = routine.params.at(k);
        if (p.byRef) {
            held[size_t(k)] = args.at(k);
            frame.refs[routine.paramIndex.at(k)] = &held[size_t(k)];
        } else {
            frame.slots[routine.paramIndex.at(k)] = coerce(args.at(k), p.type, at);
        }
    }
    return runBody(ctx, routine, frame, at);
}

}   // namespace script

using namespace script;

ScriptEngine::ScriptEngine() : d(new Private) {}
ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::setHost(ScriptHost *host)
{
    d->host = host;
}

ScriptHost *ScriptEngine::host() const
{
    return d->host;
}

void ScriptEngine::setLimits(const ScriptLimits &limits)
{
    d->limits = limits;
}

bool ScriptEngine::compile(const QString &source, ScriptError *error)
{
    return compileScript(source, d.get(), error);
}

bool ScriptEngine::compiled() const
{
    return d->compiled;
}

namespace {

// Runs work with a fresh context; a script error comes back in error.
template <class Work> bool runGuarded(ScriptEngine::Private *d, ScriptError *error, Work work)
{
    if (!d->compiled) {
        *error = ScriptError{QStringLiteral("The script is not compiled"), 0, 0, false};
        return false;
    }
    Context ctx;
    ctx.engine = d;
    ctx.host = d->host;
    ctx.globals = &d->globals;
    ctx.maxSteps = d->limits.maxSteps;
    ctx.maxMilliseconds = d->limits.maxMilliseconds;
    ctx.clock.start();
    Frame top;
    ctx.frame = &top;
    try {
        work(ctx);
    } catch (const Thrown &t) {
        *error = t.error;
        return false;
    } catch (const ScriptError &e) {
        *error = e;
        return false;
    }
    return true;
}

}   // namespace

bool ScriptEngine::run(ScriptError *error)
{
    return runGuarded(d.get(), error, [this](Context &ctx) {
        if (d->main)
            d->main->exec(ctx);
    });
}

bool ScriptEngine::hasRoutine(const QString &name) const
{
    return d->compiled && d->routines.contains(name.toLower());
}

QStringList ScriptEngine::routineNames() const
{
    QStringList names;
    for (const auto &r : d->routines)
        names << r->name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool ScriptEngine::call(const QString &routine, const ScriptArgs &args, ScriptValue *result, ScriptError *error)
{
    std::shared_ptr<Routine> r = d->routines.value(routine.toLower());
    if (!r || !d->compiled) {
        *error = ScriptError{QStringLiteral("Routine not found: '%1'").arg(routine), 0, 0, false};
        return false;
    }
    return runGuarded(d.get(), error, [&](Context &ctx) {
        Node at;
        at.line = r->line;
        at.column = r->column;
        const ScriptValue v = callRoutineWith(ctx, *r, args, at);
        if (result)
            *result = v;
    });
}

QStringList ScriptEngine::callsOf(const QString &routine) const
{
    std::shared_ptr<Routine> r = d->routines.value(routine.toLower());
    return r ? r->calls : QStringList();
}

int ScriptEngine::parameterCount(const QString &routine) const
{
    std::shared_ptr<Routine> r = d->routines.value(routine.toLower());
    return r && d->compiled ? r->params.size() : -1;
}
