#include "core/script/scriptprivate.h"

#include "core/script/scriptlists.h"

#include <algorithm>
#include <functional>
#include <exception>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARTBAS_SCRIPT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KARTBAS_SCRIPT_ASAN)
#define KARTBAS_SCRIPT_ASAN 1
#endif
#ifdef KARTBAS_SCRIPT_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace script {

namespace {
// Deeper than any sensible script; a runaway recursion stops here (or at the stack floor, whichever
// comes first) instead of overflowing the stack.
constexpr int MaxCallDepth = 100000;
// Scripts run on a stack of their own, reserved (not committed) up front: a recursion thousands of
// calls deep fits, whatever stack the calling thread has.
constexpr size_t ScriptStackSize = size_t(256) << 20;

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

// The lowest frame address a call may have on this thread: a quarter of its stack (at least 512 kB)
// stays for the routine's own statements and for the host's work it calls.
const char *threadStackFloor()
{
    thread_local const char *const floor = [] {
        const char *f = nullptr;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void *base = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &base, &size) == 0 && base)
                f = static_cast<const char *>(base) + std::max<size_t>(size / 4, 512 * 1024);
            pthread_attr_destroy(&attr);
        }
        return f;
    }();
    return floor;
}

// Set while this thread runs a script on its own stack: a script started from inside a script (a host's
// call) stays on it, with the same floor.
thread_local const char *scriptStackFloor = nullptr;

struct StackRun {
    std::function<void()> work;
    std::exception_ptr error;
    ucontext_t caller;
    ucontext_t callee;
#ifdef KARTBAS_SCRIPT_ASAN
    void *callerFake = nullptr;
    const void *callerBottom = nullptr;
    size_t callerSize = 0;
#endif
};
thread_local StackRun *currentRun = nullptr;

void runOnStack()
{
    StackRun *run = currentRun;
#ifdef KARTBAS_SCRIPT_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &run->callerBottom, &run->callerSize);
#endif
    try {
        run->work();
    } catch (...) {
        run->error = std::current_exception();
    }
#ifdef KARTBAS_SCRIPT_ASAN
    __sanitizer_start_switch_fiber(nullptr, run->callerBottom, run->callerSize);
#endif
    swapcontext(&run->callee, &run->caller);
}

// Runs work on a fresh script stack, or on this one when a script already runs here or no stack can be
// had; returns the floor the script's calls must stay above. Exceptions come back to the caller.
void onScriptStack(const std::function<void(const char *floor)> &work)
{
    if (scriptStackFloor) {
        work(scriptStackFloor);
        return;
    }
    void *memory = mmap(nullptr, ScriptStackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
        work(threadStackFloor());
        return;
    }
    struct Unmap {
        void *memory;
        ~Unmap() { munmap(memory, ScriptStackSize); }
    } unmap{memory};
    const size_t guard = 64 * 1024;
    mprotect(memory, guard, PROT_NONE);
    const char *floor = static_cast<const char *>(memory) + ScriptStackSize / 4;
    StackRun run;
    run.work = [&] {
        scriptStackFloor = floor;
        struct Clear {
            ~Clear() { scriptStackFloor = nullptr; }
        } clear;
        work(floor);
    };
    getcontext(&run.callee);
    run.callee.uc_stack.ss_sp = static_cast<char *>(memory) + guard;
    run.callee.uc_stack.ss_size = ScriptStackSize - guard;
    run.callee.uc_link = nullptr;
    makecontext(&run.callee, runOnStack, 0);
    StackRun *outer = currentRun;
    currentRun = &run;
#ifdef KARTBAS_SCRIPT_ASAN
    __sanitizer_start_switch_fiber(&run.callerFake, run.callee.uc_stack.ss_sp, run.callee.uc_stack.ss_size);
#endif
    swapcontext(&run.caller, &run.callee);
#ifdef KARTBAS_SCRIPT_ASAN
    __sanitizer_finish_switch_fiber(run.callerFake, nullptr, nullptr);
#endif
    currentRun = outer;
    if (run.error)
        std::rethrow_exception(run.error);
}

ScriptValue runBody(Context &ctx, Routine &routine, Frame &frame, const Node &at)
{
    if (ctx.depth >= MaxCallDepth
        || (ctx.stackFloor && static_cast<const char *>(__builtin_frame_address(0)) < ctx.stackFloor))
        at.fail(QStringLiteral("Stack overflow: '%1' called too deep").arg(routine.name));
    // Result and the local variables start as their type's empty value (the parameters are set).
    for (int k = 0; k < routine.slotCount; ++k) {
        ScriptValue &slot = frame.slots[k];
        if (!slot.isNull())
            continue;
        const VarType type = routine.slotTypes.at(k);
        if (type == VarType::Int) {
            slot.type = ScriptValue::Type::Int;
            slot.i = 0;
        } else if (type != VarType::Variant && type != VarType::Object) {
            slot = defaultValue(type);
        }
    }
    for (const auto &a : routine.arraySlots)
        frame.slots[a.first] = makeArray(a.second, at);
    FrameSwitch use(ctx, &frame, &routine);
    routine.body->exec(ctx);
    // The frame ends here: its result is moved out, not copied.
    return routine.resultSlot >= 0 ? std::move(frame.slots[routine.resultSlot]) : ScriptValue();
}

}   // namespace

Frame::Frame(int slotCount, int refCount) : count(slotCount)
{
    slots = slotCount <= InlineSlots
        ? reinterpret_cast<ScriptValue *>(inlineSlots)
        : static_cast<ScriptValue *>(::operator new(sizeof(ScriptValue) * size_t(slotCount)));
    for (int k = 0; k < slotCount; ++k)
        new (slots + k) ScriptValue;
    if (refCount > InlineRefs) {
        heapRefs.reset(new ScriptValue *[size_t(refCount)]());
        refs = heapRefs.get();
    } else {
        refs = inlineRefs;
    }
}

Frame::~Frame()
{
    for (int k = 0; k < count; ++k)
        slots[k].~ScriptValue();
    if (count > InlineSlots)
        ::operator delete(slots);
}

ScriptValue callRoutine(Context &ctx, Routine &routine, std::vector<ExprPtr> &args, const Node &at, Frame *outer)
{
    Frame frame(routine.slotCount, routine.refCount);
    frame.outer = outer;
    // The arguments are worked out in the caller's frame.
    const Parameter *params = routine.params.constData();
    const int *index = routine.paramIndex.constData();
    ScriptValue v;
    for (int k = 0, n = routine.params.size(); k < n; ++k) {
        const Parameter &p = params[k];
        Expr &a = *args[size_t(k)];
        if (p.byRef) {
            frame.refs[index[k]] = a.ref(ctx);
            continue;
        }
        ScriptValue &slot = frame.slots[index[k]];
        // A plain integer into an Integer or Variant parameter: set in the fresh slot, no value built.
        qint64 x;
        if (a.evalInt(ctx, &x, &v)) {
            if (p.type == VarType::Int || p.type == VarType::Variant) {
                slot.type = ScriptValue::Type::Int;
                slot.i = x;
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
    Frame frame(routine.slotCount, routine.refCount);
    std::vector<ScriptValue> held(size_t(args.size()));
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
    const LimitScope limitScope(d->limits);
    struct HostScope {
        ScriptHost *host;
        ~HostScope()
        {
            if (host)
                host->scriptEnded();
        }
    } scope{d->host};
    if (d->host)
        d->host->scriptStarted(ctx.maxMilliseconds);
    // A line Write began is shown when the run ends, however it ends.
    struct Flush {
        Context &ctx;
        ~Flush()
        {
            if (!ctx.pendingWrite.isEmpty() && ctx.host)
                ctx.host->writeLine(ctx.pendingWrite);
        }
    } flush{ctx};
    try {
        onScriptStack([&](const char *floor) {
            ctx.stackFloor = floor;
            work(ctx);
        });
    } catch (const std::bad_alloc &) {
        // Memory ran out inside the script: its error, at the statement it was running.
        *error = ScriptError{QStringLiteral("Out of memory"), ctx.lastAt ? ctx.lastAt->line : 0,
                             ctx.lastAt ? ctx.lastAt->column : 0, true};
        return false;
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
