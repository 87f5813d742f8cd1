/*
 * Expression and statement nodes of the compiled script tree. An Expr yields a value through eval;
 * variables and array elements also give their storage through ref, so assignments, Inc and for
 * loops change it in place. Integers have a side path: peekInt reads a plain integer without
 * building a ScriptValue, and evalInt gives either an integer in out or the full value in other.
 * BinaryExpr, AssignVar and callRoutine use that path to keep counters and sums from building
 * values. Statements return a Flow so that Break and Exit travel up through blocks and loops,
 * while script exceptions travel as thrown Thrown objects that the try statements catch.
 */
#pragma once
// The node classes the parser builds; each evaluates or executes itself. Internal to the engine.
#include "core/script/scriptnodes.h"

#include <cmath>
#include <limits>

namespace script {

// A literal fixed when the script is compiled. peekInt and evalInt succeed only when it holds an
// Int; otherwise evalInt hands back a copy of the value.
struct ConstExpr : Expr {
    ScriptValue value;
    ScriptValue eval(Context &) override { return value; }
    bool peekInt(Context &, qint64 *out) override
    {
        if (value.type != ScriptValue::Type::Int)
            return false;
        *out = value.i;
        return true;
    }
    bool evalInt(Context &, qint64 *out, ScriptValue *other) override
    {
        if (value.type == ScriptValue::Type::Int) {
            *out = value.i;
            return true;
        }
        *other = value;
        return false;
    }
};

// Reads an integer from storage without copying the value; for any other type it returns false and
// leaves out untouched.
inline bool peekSlot(const ScriptValue &slot, qint64 *out)
{
    if (slot.type != ScriptValue::Type::Int)
        return false;
    *out = slot.i;
    return true;
}

// The evalInt contract for a stored value: either out gets the integer and the result is true, or
// other gets a copy of the whole value and the result is false.
inline bool slotInt(const ScriptValue &slot, qint64 *out, ScriptValue *other)
{
    if (slot.type == ScriptValue::Type::Int) {
        *out = slot.i;
        return true;
    }
    *other = slot;
    return false;
}

// Indexes the engine's globals, which the context points at, so their values outlast a single run
// or call.
struct GlobalVar : Expr {
    int index = 0;
    VarType type = VarType::Variant;
    ScriptValue eval(Context &ctx) override { return (*ctx.globals)[size_t(index)]; }
    ScriptValue *ref(Context &ctx) override { return &(*ctx.globals)[size_t(index)]; }
    VarType refType() const override { return type; }
    bool evalInt(Context &ctx, qint64 *out, ScriptValue *other) override
    {
        return slotInt((*ctx.globals)[size_t(index)], out, other);
    }
    bool peekInt(Context &ctx, qint64 *out) override { return peekSlot((*ctx.globals)[size_t(index)], out); }
};

// A slot of the running routine's frame. index is fixed at compile time and must be below that
// frame's slot count.
struct LocalVar : Expr {
    int index = 0;
    VarType type = VarType::Variant;
    ScriptValue eval(Context &ctx) override { return ctx.frame->slots[index]; }
    ScriptValue *ref(Context &ctx) override { return &ctx.frame->slots[index]; }
    VarType refType() const override { return type; }
    bool evalInt(Context &ctx, qint64 *out, ScriptValue *other) override
    {
        return slotInt(ctx.frame->slots[index], out, other);
    }
    bool peekInt(Context &ctx, qint64 *out) override { return peekSlot(ctx.frame->slots[index], out); }
};

// A var parameter: the caller's variable.
struct RefVar : Expr {
    int index = 0;
    VarType type = VarType::Variant;
    ScriptValue eval(Context &ctx) override { return *ctx.frame->refs[index]; }
    // ref gives the caller's storage itself, so an assignment through a var parameter lands in the
    // caller's variable.
    ScriptValue *ref(Context &ctx) override { return ctx.frame->refs[index]; }
    VarType refType() const override { return type; }
    bool evalInt(Context &ctx, qint64 *out, ScriptValue *other) override
    {
        return slotInt(*ctx.frame->refs[index], out, other);
    }
    bool peekInt(Context &ctx, qint64 *out) override { return peekSlot(*ctx.frame->refs[index], out); }
};

// A variable of an enclosing routine, reached through the frames' outer links.
struct OuterVar : Expr {
    int hops = 1;
    int index = 0;
    bool byRef = false;
    VarType type = VarType::Variant;
    // Walks hops outer links up from the current frame. If the variable is a var parameter of that
    // frame, the result is the pointer it holds; otherwise it is the slot itself.
    ScriptValue *ref(Context &ctx) override
    {
        Frame *f = ctx.frame;
        for (int k = 0; k < hops; ++k)
            f = f->outer;
        return byRef ? f->refs[index] : &f->slots[index];
    }
    ScriptValue eval(Context &ctx) override { return *ref(ctx); }
    VarType refType() const override { return type; }
    bool evalInt(Context &ctx, qint64 *out, ScriptValue *other) override { return slotInt(*ref(ctx), out, other); }
    bool peekInt(Context &ctx, qint64 *out) override { return peekSlot(*ref(ctx), out); }
};

// The value to store: a static array is copied (a value, as in the original language), anything else
// as it is.
void copyStaticArray(ScriptValue &v);

// A host's failure as the script's exception, of the class the host gave.
[[noreturn]] inline void failHost(const ScriptError &e, const Node &at)
{
    // A plain ScriptError from the host carries no class, so it is raised as the base Exception
    // class.
    at.failAs(QStringLiteral("Exception"), e.message);
}
[[noreturn]] inline void failHost(const ScriptClassError &e, const Node &at)
{
    at.failAs(e.className, e.message);
}

// The order matters: apply treats every operator up to Mod (Add, Sub, Mul, Div, IntDiv, Mod) as
// arithmetic for its Null rule.
enum class Op : quint8 { Add, Sub, Mul, Div, IntDiv, Mod, Shl, Shr, And, Or, Xor, Eq, Ne, Lt, Le, Gt, Ge };

// Wraps in two's complement, done in unsigned arithmetic where overflow is defined: the largest
// qint64 plus 1 gives the smallest.
inline qint64 wrapAdd(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}
inline qint64 wrapSub(qint64 a, qint64 b)
{
    return qint64(quint64(a) - quint64(b));
}
inline qint64 wrapMul(qint64 a, qint64 b)
{
    return qint64(quint64(a) * quint64(b));
}

// eval and evalInt try the integer paths first. They fall back to apply, which handles every mix
// of types, only when an operand is not an Int.
struct BinaryExpr : Expr {
    Op op = Op::Add;
    ExprPtr left, right;

    // Integer arithmetic and comparisons of plain operands, without building values.
    bool fastInt(qint64 x, qint64 y, qint64 *out) const
    {
        switch (op) {
        case Op::Add:
            *out = wrapAdd(x, y);
            return true;
        case Op::Sub:
            *out = wrapSub(x, y);
            return true;
        case Op::Mul:
            *out = wrapMul(x, y);
            return true;
        case Op::Mod:
        case Op::IntDiv:
            // A zero divisor must reach applyInt's error. A divisor of -1 can overflow (the
            // smallest qint64 divided by -1), so both leave the fast path; for example, 7 div -1
            // reaches applyInt and gives -7 through wrapSub.
            if (y == 0 || y == -1)
                return false;
            *out = op == Op::Mod ? x % y : x / y;
            return true;
        // Div, shifts, bit operators and comparisons are left out: Div gives a Double, and the
        // rest are handled by compare or applyInt.
        default:
            return false;
        }
    }
    // Integer comparisons give a Bool. Any other operator returns false here, so that applyInt
    // tries arithmetic next.
    static bool compare(Op op, qint64 x, qint64 y, bool *out)
    {
        switch (op) {
        case Op::Eq:
            *out = x == y;
            return true;
        case Op::Ne:
            *out = x != y;
            return true;
        case Op::Lt:
            *out = x < y;
            return true;
        case Op::Le:
            *out = x <= y;
            return true;
        case Op::Gt:
            *out = x > y;
            return true;
        case Op::Ge:
            *out = x >= y;
            return true;
        default:
            return false;
        }
    }
    // Succeeds only for an integer result of fastInt. A comparison, a Div, or a divisor of 0 or -1
    // fails here even with two integer operands, and the caller then evaluates the expression in
    // full.
    bool peekInt(Context &ctx, qint64 *out) override
    {
        qint64 x, y;
        return left->peekInt(ctx, &x) && right->peekInt(ctx, &y) && fastInt(x, y, out);
    }

    // Both operands, always both: the language evaluates Boolean expressions completely. True (with
    // x and y) when both are integers, else the values in a and b.
    bool operands(Context &ctx, qint64 *x, qint64 *y, ScriptValue *a, ScriptValue *b)
    {
        // Both sides are evaluated before either result is looked at, so a call on the right runs
        // even when the left already settles a Boolean result.
        const bool leftInt = left->evalInt(ctx, x, a);
        const bool rightInt = right->evalInt(ctx, y, b);
        if (leftInt && rightInt)
            return true;
        // When only one side is an integer, it is wrapped as a value so that apply sees two
        // values.
        if (leftInt)
            *a = ScriptValue::fromInt(*x);
        if (rightInt)
            *b = ScriptValue::fromInt(*y);
        return false;
    }

    ScriptValue eval(Context &ctx) override
    {
        qint64 x, y;
        if (left->peekInt(ctx, &x) && right->peekInt(ctx, &y))
            return applyInt(x, y);
        // Values are built only off the plain-integer path: it runs in every loop.
        ScriptValue a, b;
        return operands(ctx, &x, &y, &a, &b) ? applyInt(x, y) : apply(a, b);
    }
    // An integer result comes back in out; anything else, such as a comparison's Bool or a Div's
    // Double, comes back in other. applyInt and apply can still yield an Int, and the last check
    // passes it on through out.
    bool evalInt(Context &ctx, qint64 *out, ScriptValue *other) override
    {
        qint64 x, y;
        if (left->peekInt(ctx, &x) && right->peekInt(ctx, &y)) {
            if (fastInt(x, y, out))
                return true;
            *other = applyInt(x, y);
        } else {
            ScriptValue a, b;
            if (operands(ctx, &x, &y, &a, &b)) {
                if (fastInt(x, y, out))
                    return true;
                *other = applyInt(x, y);
            } else {
                *other = apply(a, b);
            }
        }
        // For example, 5 shl 1 misses fastInt, but applyInt gives Int 10, which is returned
        // through out as 10.
        if (other->type != ScriptValue::Type::Int)
            return false;
        *out = other->i;
        return true;
    }

    // Handles two integer operands: comparisons first, then fastInt, then the remaining operators.
    // For example, 7 / 2 gives Double 3.5 and 7 div 2 gives 3.
    ScriptValue applyInt(qint64 x, qint64 y) const
    {
        bool c;
        if (compare(op, x, y, &c))
            return ScriptValue::fromBool(c);
        qint64 r;
        if (fastInt(x, y, &r))
            return ScriptValue::fromInt(r);
        switch (op) {
        case Op::Div:
            // A zero divisor raises a catchable script exception: class EZeroDivide for /, and
            // EDivByZero for div and mod.
            if (y == 0)
                failAs(QStringLiteral("EZeroDivide"), QStringLiteral("Division by zero"));
            return ScriptValue::fromDouble(double(x) / double(y));
        case Op::IntDiv:
        case Op::Mod:
            if (y == 0)
                failAs(QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"));
            // y is -1: the one quotient that does not fit
            return ScriptValue::fromInt(op == Op::IntDiv ? wrapSub(0, x) : 0);
        case Op::Shl:
            // A shift by 64 or more, or by a negative count, gives 0 instead of C++'s undefined
            // shift. shr is logical: -8 shr 1 brings in a zero bit and gives a large positive
            // number.
            return ScriptValue::fromInt(y >= 64 || y < 0 ? 0 : qint64(quint64(x) << y));
        case Op::Shr:
            return ScriptValue::fromInt(y >= 64 || y < 0 ? 0 : qint64(quint64(x) >> y));
        // On integers, and and or work bit by bit.
        case Op::And:
            return ScriptValue::fromInt(x & y);
        case Op::Or:
            return ScriptValue::fromInt(x | y);
        // Only Xor can reach this point, because every other operator has returned above.
        default:
            return ScriptValue::fromInt(x ^ y);
        }
    }

    // The general case for any pair of values, tried in order: two Ints, then equality, then Null,
    // then numbers, then strings, then Booleans. Any pair left over raises a type mismatch.
    ScriptValue apply(const ScriptValue &a, const ScriptValue &b) const
    {
        using T = ScriptValue::Type;
        if (a.type == T::Int && b.type == T::Int)
            return applyInt(a.i, b.i);
        // = and <> across different types raise no error when the values are the same, when either
        // is Null or an Object, or when both are numbers. For example, 1 = 'a' raises a mismatch,
        // while 1 = 1.0 does not.
        if (op == Op::Eq || op == Op::Ne) {
            const bool same = sameValue(a, b);
            if (!same && a.type != b.type && !(a.isNumber() && b.isNumber()) && !a.isNull() && !b.isNull()
                && a.type != T::Object && b.type != T::Object)
                mismatch(a, b);
            return ScriptValue::fromBool(op == Op::Eq ? same : !same);
        }
        // Null in arithmetic gives Null, as Variants do.
        if ((a.isNull() || b.isNull()) && op <= Op::Mod)
            return ScriptValue();
        // Mixed or Double operands are worked in double: Int 1 + Double 0.5 gives 1.5. Operators
        // that are integer-only here (div, mod, shifts, bitwise) on a Double are a mismatch.
        if (a.isNumber() && b.isNumber()) {
            const double x = a.type == T::Int ? double(a.i) : a.d;
            const double y = b.type == T::Int ? double(b.i) : b.d;
            switch (op) {
            case Op::Add:
                return ScriptValue::fromDouble(x + y);
            case Op::Sub:
                return ScriptValue::fromDouble(x - y);
            case Op::Mul:
                return ScriptValue::fromDouble(x * y);
            case Op::Div:
                // Real division by zero is an error here too, rather than the infinity that double
                // division would give.
                if (y == 0)
                    failAs(QStringLiteral("EZeroDivide"), QStringLiteral("Division by zero"));
                return ScriptValue::fromDouble(x / y);
            case Op::Lt:
                return ScriptValue::fromBool(x < y);
            case Op::Le:
                return ScriptValue::fromBool(x <= y);
            case Op::Gt:
                return ScriptValue::fromBool(x > y);
            case Op::Ge:
                return ScriptValue::fromBool(x >= y);
            default:
                mismatch(a, b);
            }
        }
        if (a.type == T::String && b.type == T::String) {
            switch (op) {
            case Op::Add:
                // The joined length is checked against the string limit before the joined string
                // is built.
                checkStringSize(qint64(a.s.size()) + b.s.size(), *this);
                return ScriptValue::fromString(a.s + b.s);
            case Op::Lt:
                // Strings are ordered with QString's operators, which compare UTF-16 code units
                // with case counting.
                return ScriptValue::fromBool(a.s < b.s);
            case Op::Le:
                return ScriptValue::fromBool(a.s <= b.s);
            case Op::Gt:
                return ScriptValue::fromBool(a.s > b.s);
            case Op::Ge:
                return ScriptValue::fromBool(a.s >= b.s);
            default:
                mismatch(a, b);
            }
        }
        if (a.type == T::Bool && b.type == T::Bool) {
            switch (op) {
            case Op::And:
                return ScriptValue::fromBool(a.b && b.b);
            case Op::Or:
                return ScriptValue::fromBool(a.b || b.b);
            case Op::Xor:
                return ScriptValue::fromBool(a.b != b.b);
            case Op::Lt:
                // False orders below True.
                return ScriptValue::fromBool(a.b < b.b);
            case Op::Le:
                return ScriptValue::fromBool(a.b <= b.b);
            case Op::Gt:
                return ScriptValue::fromBool(a.b > b.b);
            case Op::Ge:
                return ScriptValue::fromBool(a.b >= b.b);
            default:
                break;
            }
        }
        // Reached by every pair not handled above, for example a String and an Int under +.
        mismatch(a, b);
    }

    [[noreturn]] void mismatch(const ScriptValue &a, const ScriptValue &b) const
    {
        fail(QStringLiteral("Operator not applicable to %1 and %2").arg(a.typeName(), b.typeName()));
    }
};

// not on a Boolean negates it. On an integer it flips every bit, so not 0 gives -1.
struct NotExpr : Expr {
    ExprPtr operand;
    ScriptValue eval(Context &ctx) override
    {
        const ScriptValue v = operand->eval(ctx);
        if (v.type == ScriptValue::Type::Bool)
            return ScriptValue::fromBool(!v.b);
        if (v.type == ScriptValue::Type::Int)
            return ScriptValue::fromInt(~v.i);
        fail(QStringLiteral("Operator not applicable to %1").arg(v.typeName()));
    }
};

// Integer negation wraps, so the smallest qint64 negated stays itself. Null stays Null, as in
// arithmetic.
struct NegateExpr : Expr {
    ExprPtr operand;
    ScriptValue eval(Context &ctx) override
    {
        const ScriptValue v = operand->eval(ctx);
        if (v.type == ScriptValue::Type::Int)
            return ScriptValue::fromInt(wrapSub(0, v.i));
        if (v.type == ScriptValue::Type::Double)
            return ScriptValue::fromDouble(-v.d);
        if (v.isNull())
            return v;
        fail(QStringLiteral("Operator not applicable to %1").arg(v.typeName()));
    }
};

// s[i]: the i-th character (1-based); a[i]: an element of an array or string list.
struct IndexExpr : Expr {
    ExprPtr base, index;
    // An Object base goes to listItem with the index as given. Any other base is turned into a
    // string and indexed from 1, so 'abc'[2] gives 'b' and 'abc'[0] raises ERangeError.
    ScriptValue eval(Context &ctx) override
    {
        const ScriptValue b = base->eval(ctx);
        const qint64 i = toInt(index->eval(ctx), *this);
        if (b.type == ScriptValue::Type::Object)
            return listItem(b, i, *this);
        const QString s = toStr(b, *this);
        if (i < 1 || i > s.size())
            failAs(QStringLiteral("ERangeError"), QStringLiteral("Index %1 out of range (1..%2)").arg(i).arg(s.size()));
        return ScriptValue::fromString(QString(s.at(int(i - 1))));
    }
    // An array's element itself (Inc, Dec); anything else cannot be changed in place.
    ScriptValue *ref(Context &ctx) override
    {
        const ScriptValue b = base->eval(ctx);
        return listElement(b, toInt(index->eval(ctx), *this), *this);
    }
};

// Both are defined with the engine. callRoutine evaluates the argument nodes in the caller's
// frame; callRoutineWith takes ready values, as for a routine called by name.
ScriptValue callRoutine(Context &ctx, Routine &routine, std::vector<ExprPtr> &args, const Node &at,
                        Frame *outer = nullptr);
ScriptValue callRoutineWith(Context &ctx, Routine &routine, const ScriptArgs &args, const Node &at);

// A call of a routine compiled in the script. The callee gets a fresh frame, whose outer link
// comes from link.
struct CallExpr : Expr {
    Routine *routine = nullptr;
    std::vector<ExprPtr> args;
    // A nested routine: how many outer links from the caller's frame lead to the frame it is declared
    // in (0: the caller's own); -1 for a routine of the script.
    int hops = -1;
    // For example, with hops 1 the caller's outer frame, which belongs to the enclosing routine,
    // becomes the callee's outer link. -1 gives no link, for a routine declared at the top.
    Frame *link(Context &ctx) const
    {
        if (hops < 0)
            return nullptr;
        Frame *f = ctx.frame;
        for (int k = 0; k < hops; ++k)
            f = f->outer;
        return f;
    }
    ScriptValue eval(Context &ctx) override { return callRoutine(ctx, *routine, args, *this, link(ctx)); }
    bool evalInt(Context &ctx, qint64 *out, ScriptValue *other) override
    {
        // An integer result reaches the caller through out without a value copy. A non-integer
        // result is moved into other.
        ScriptValue r = callRoutine(ctx, *routine, args, *this, link(ctx));
        if (r.type == ScriptValue::Type::Int) {
            *out = r.i;
            return true;
        }
        *other = std::move(r);
        return false;
    }
};

// Every argument is evaluated, left to right, into values before the built-in runs. The built-in
// gets this node for the position of its errors.
struct BuiltinExpr : Expr {
    Builtin function = nullptr;
    std::vector<ExprPtr> args;
    ScriptValue eval(Context &ctx) override
    {
        ScriptArgs values;
        values.reserve(int(args.size()));
        for (ExprPtr &a : args)
            values.append(a->eval(ctx));
        return function(ctx, values, *this);
    }
};

// EClass.Create(message).
struct ExceptionCreateExpr : Expr {
    QString className;
    std::vector<ExprPtr> args;
    ScriptValue eval(Context &ctx) override
    {
        // The message is the text of the first argument; the class name is the one the parser
        // recorded.
        return ScriptValue::fromObject(makeException(args.front()->eval(ctx).toText(), className));
    }
};

// A name of the host's world: a routine when called with arguments or when the host has such a
// routine, else a value.
struct HostExpr : Expr {
    QString name;
    std::vector<ExprPtr> args;
    bool called = false;
    // Arguments are evaluated before the host is asked, even when the name turns out to be a
    // value. A name not written as a call is first asked for as a value, and only then as a
    // routine.
    ScriptValue eval(Context &ctx) override
    {
        ScriptArgs values;
        for (ExprPtr &a : args)
            values.append(a->eval(ctx));
        ScriptValue out;
        // Without a host no outside name exists, so the name is reported as undeclared when the
        // node runs.
        if (!ctx.host)
            fail(QStringLiteral("Undeclared identifier: '%1'").arg(name));
        if (!called && ctx.host->globalValue(name, &out))
            return out;
        if (callHost(ctx, values, &out))
            return out;
        fail(QStringLiteral("Undeclared identifier: '%1'").arg(name));
    }
    // checkClock runs after the host returns or throws, before the host's result or failure is
    // passed on as this node's.
    bool callHost(Context &ctx, const ScriptArgs &values, ScriptValue *out)
    {
        bool known = false;
        try {
            known = ctx.host->callFunction(name, values, out);
        } catch (const ScriptClassError &e) {
            ctx.checkClock(*this);
            failHost(e, *this);
        } catch (const ScriptError &e) {
            ctx.checkClock(*this);
            failHost(e, *this);
        }
        ctx.checkClock(*this);
        return known;
    }
};

// object.Name: a property, or a method without arguments.
struct MemberExpr : Expr {
    ExprPtr object;
    QString name;
    std::vector<ExprPtr> args;
    bool called = false;

    // Evaluates the object expression. Null gives a nil-access error naming the member; any other
    // non-object gives an error naming its type.
    std::shared_ptr<ScriptObject> target(Context &ctx) const
    {
        const ScriptValue o = object->eval(ctx);
        if (o.type != ScriptValue::Type::Object)
            fail(o.isNull() ? QStringLiteral("Access to a nil object ('%1')").arg(name)
                            : QStringLiteral("%1 has no member '%2'").arg(o.typeName(), name));
        return o.o;
    }
    // A member not written as a call is tried first as a property, then as a method with the
    // evaluated arguments. A called member skips the property lookup.
    ScriptValue eval(Context &ctx) override
    {
        const std::shared_ptr<ScriptObject> o = target(ctx);
        ScriptArgs values;
        for (ExprPtr &a : args)
            values.append(a->eval(ctx));
        ScriptValue out;
        bool known = false;
        try {
            known = (!called && o->property(name, &out)) || o->callMethod(name, values, &out);
        } catch (Thrown &t) {
            // An engine's own object (a list past its limit) knows no place: this is it.
            if (t.error.line == 0) {
                t.error.line = line;
                t.error.column = column;
            }
            throw;
        } catch (const ScriptClassError &e) {
            ctx.checkClock(*this);
            failHost(e, *this);
        } catch (const ScriptError &e) {
            ctx.checkClock(*this);
            failHost(e, *this);
        }
        ctx.checkClock(*this);
        if (known)
            return out;
        fail(QStringLiteral("%1 has no member '%2'").arg(o->className(), name));
    }
};

// ---- statements ---------------------------------------------------------------------------

struct Block : Stmt {
    std::vector<StmtPtr> statements;
    // Runs the statements in order. The first Flow that is not Normal (Break or Exit) stops the
    // block and goes up unchanged.
    Flow exec(Context &ctx) override
    {
        for (StmtPtr &s : statements) {
            const Flow f = s->exec(ctx);
            if (f != Flow::Normal)
                return f;
        }
        return Flow::Normal;
    }
};

struct ExprStmt : Stmt {
    ExprPtr expr;
    Flow exec(Context &ctx) override
    {
        // The expression is evaluated for its effect, such as a call, and its value is dropped.
        ctx.step(*this);
        expr->eval(ctx);
        return Flow::Normal;
    }
};

// Whether a value already has the declared type (no conversion needed).
inline bool holds(const ScriptValue &v, VarType t)
{
    using T = ScriptValue::Type;
    // Object also accepts Null (nil). Variant accepts anything, so a Variant target never needs
    // coerce.
    switch (t) {
    case VarType::Int:
        return v.type == T::Int;
    case VarType::Double:
        return v.type == T::Double;
    case VarType::String:
        return v.type == T::String;
    case VarType::Bool:
        return v.type == T::Bool;
    case VarType::Object:
        return v.type == T::Object || v.type == T::Null;
    case VarType::Variant:
        return true;
    }
    // Reached only for a VarType that the switch does not list.
    return false;
}

struct AssignVar : Stmt {
    ExprPtr target;   // a variable (ref() is not null)
    ExprPtr value;
    // "s := s + a + b …": the parts are appended to the variable itself (amortised, not a copy a time).
    std::vector<ExprPtr> appended;
    // "n := n + k" (or "- k") on an integer variable: k, the right side of value, added in place while
    // both are plain integers (counters and sums of every loop).
    Expr *added = nullptr;
    bool subtracted = false;
    VarType type = VarType::Variant;   // the target's declared type
    void append(Context &ctx);
    // Three shortcuts are tried in order before the general store: the in-place add, the string
    // append, then an integer written straight into an Int slot.
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        const VarType t = type;
        if (added) {
            ScriptValue *slot = target->ref(ctx);
            qint64 k;
            // The in-place add needs the slot to already hold an Int, an Int or Variant target,
            // and a k that peeks as an integer. For example, n := n + 1 with n = 5 sets n to 6
            // without evaluating value; otherwise the full path evaluates value.
            if (slot->type == ScriptValue::Type::Int && (t == VarType::Int || t == VarType::Variant)
                && added->peekInt(ctx, &k)) {
                slot->i = subtracted ? wrapSub(slot->i, k) : wrapAdd(slot->i, k);
                return Flow::Normal;
            }
        }
        if (!appended.empty()) {
            append(ctx);
            return Flow::Normal;
        }
        qint64 x;
        ScriptValue v;
        if (value->evalInt(ctx, &x, &v)) {
            ScriptValue *slot = target->ref(ctx);
            // An Int slot is reused: only its integer changes, and no ScriptValue is built.
            if (slot->type == ScriptValue::Type::Int && (t == VarType::Int || t == VarType::Variant)) {
                slot->i = x;
                return Flow::Normal;
            }
            v = ScriptValue::fromInt(x);
        }
        // An object goes through copyStaticArray, so an assigned static array is copied rather
        // than shared.
        if (v.type == ScriptValue::Type::Object)
            copyStaticArray(v);
        if (t == VarType::Variant || holds(v, t))
            *target->ref(ctx) = std::move(v);
        else
            *target->ref(ctx) = coerce(v, t, *this);
        return Flow::Normal;
    }
};

// Each part joins the current value: two strings are appended in place after the size check, and
// any other pair goes through BinaryExpr's addition (plus coerce for a typed target). For example,
// s := s + 'a' + 1 with s a String appends 'a', then String + Int raises a mismatch.
inline void AssignVar::append(Context &ctx)
{
    // Every part first: a part may read the variable itself ("s := s + s").
    QVarLengthArray<ScriptValue, 4> parts;
    for (ExprPtr &e : appended)
        parts.append(e->eval(ctx));
    ScriptValue *slot = target->ref(ctx);
    for (const ScriptValue &more : parts) {
        if (slot->type == ScriptValue::Type::String && more.type == ScriptValue::Type::String) {
            checkStringSize(qint64(slot->s.size()) + more.s.size(), *this);
            slot->s.append(more.s);
            continue;
        }
        // A temporary Add node with this statement's position, so that a mismatch is reported at
        // the assignment.
        BinaryExpr add;
        add.line = line;
        add.column = column;
        const ScriptValue sum = add.apply(*slot, more);
        *slot = type == VarType::Variant ? sum : coerce(sum, type, *this);
    }
}

// The object is evaluated before the value. A false result from setProperty means there is no
// settable property of that name.
struct AssignMember : Stmt {
    std::unique_ptr<MemberExpr> target;
    ExprPtr value;
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        const std::shared_ptr<ScriptObject> o = target->target(ctx);
        const ScriptValue v = value->eval(ctx);
        bool done = false;
        try {
            done = o->setProperty(target->name, v);
        } catch (Thrown &t) {
            if (t.error.line == 0) {
                t.error.line = line;
                t.error.column = column;
            }
            throw;
        } catch (const ScriptClassError &e) {
            failHost(e, *this);
        } catch (const ScriptError &e) {
            failHost(e, *this);
        }
        if (!done)
            fail(QStringLiteral("%1 has no property '%2' that can be set").arg(o->className(), target->name));
        return Flow::Normal;
    }
};

// truth decides the branch from the condition's value. A missing branch means there is nothing to
// run.
struct IfStmt : Stmt {
    ExprPtr condition;
    StmtPtr then, otherwise;
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        if (truth(condition->eval(ctx), *condition))
            return then ? then->exec(ctx) : Flow::Normal;
        return otherwise ? otherwise->exec(ctx) : Flow::Normal;
    }
};

// ctx.step is called on every pass, before each test of the condition, even when the body is
// empty.
struct WhileStmt : Stmt {
    ExprPtr condition;
    StmtPtr body;
    Flow exec(Context &ctx) override
    {
        for (;;) {
            ctx.step(*this);
            if (!truth(condition->eval(ctx), *condition))
                return Flow::Normal;
            const Flow f = body ? body->exec(ctx) : Flow::Normal;
            // Break ends only this loop, so the caller sees Normal; Exit is passed up to end the
            // routine.
            if (f == Flow::Break)
                return Flow::Normal;
            if (f == Flow::Exit)
                return f;
        }
    }
};

// The body runs before the first test, and the loop ends once the condition becomes true.
struct RepeatStmt : Stmt {
    std::unique_ptr<Block> body;
    ExprPtr condition;
    Flow exec(Context &ctx) override
    {
        for (;;) {
            ctx.step(*this);
            const Flow f = body->exec(ctx);
            if (f == Flow::Break)
                return Flow::Normal;
            if (f == Flow::Exit)
                return f;
            if (truth(condition->eval(ctx), *condition))
                return Flow::Normal;
        }
    }
};

// The bounds are evaluated once, before the loop, so changing them in the body does not change the
// count. An empty range such as for i := 5 to 1 leaves the variable as it was.
struct ForStmt : Stmt {
    ExprPtr variable;   // ref() is not null
    ExprPtr from, to;
    bool down = false;
    StmtPtr body;
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        const qint64 first = toInt(from->eval(ctx), *from);
        const qint64 last = toInt(to->eval(ctx), *to);
        if (down ? first < last : first > last)
            return Flow::Normal;
        // The variable stays where it is while the loop runs (frames and globals never move).
        ScriptValue *slot = variable->ref(ctx);
        // The end test i == last comes after the body rather than in the loop header, so i never
        // has to step past last, even when last is the largest qint64. With 1 to 3, the body runs
        // with 1, 2 and 3 and stops after 3.
        for (qint64 i = first;; down ? --i : ++i) {
            // A slot that already holds an Int only has its integer replaced; otherwise a fresh
            // Int value is stored.
            if (slot->type == ScriptValue::Type::Int)
                slot->i = i;
            else
                *slot = ScriptValue::fromInt(i);
            ctx.step(*this);
            const Flow f = body ? body->exec(ctx) : Flow::Normal;
            if (f == Flow::Break || f == Flow::Exit)
                return f == Flow::Exit ? f : Flow::Normal;
            if (i == last)
                return Flow::Normal;
        }
    }
};

// Branches and their labels are tried in order, and the first matching label wins, so overlapping
// labels go to the earlier branch. No match runs otherwise, if there is one.
struct CaseStmt : Stmt {
    struct Branch {
        QVector<QPair<ScriptValue, ScriptValue>> ranges;   // from..to; a single label has both the same
        StmtPtr body;
    };
    ExprPtr selector;
    std::vector<Branch> branches;
    StmtPtr otherwise;
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        const ScriptValue v = selector->eval(ctx);
        for (Branch &b : branches)
            for (const auto &r : b.ranges) {
                // A label whose two bounds are the same value is matched by equality, so it works
                // for any type. A real range uses inRange.
                const bool hit = sameValue(r.first, r.second) ? sameValue(v, r.first) : inRange(v, r.first, r.second);
                if (hit)
                    return b.body ? b.body->exec(ctx) : Flow::Normal;
            }
        return otherwise ? otherwise->exec(ctx) : Flow::Normal;
    }
    // A range matches only Int against Int bounds, or a String against a String lower bound. For
    // example, 5 hits 1..9, while Double 5.0 does not.
    static bool inRange(const ScriptValue &v, const ScriptValue &lo, const ScriptValue &hi)
    {
        if (v.type == ScriptValue::Type::Int && lo.type == ScriptValue::Type::Int && hi.type == ScriptValue::Type::Int)
            return v.i >= lo.i && v.i <= hi.i;
        if (v.type == ScriptValue::Type::String && lo.type == ScriptValue::Type::String)
            return v.s >= lo.s && v.s <= hi.s;
        return false;
    }
};

// Hands a Flow such as Break or Exit up through the blocks. Exit(value) first stores the value,
// converted to the function's result type, in the result slot.
struct FlowStmt : Stmt {
    Flow flow = Flow::Break;
    ExprPtr value;   // Exit(value)
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        if (value) {
            if (!ctx.routine || ctx.routine->resultSlot < 0)
                fail(QStringLiteral("Exit with a value outside a function"));
            ctx.frame->slots[ctx.routine->resultSlot] = coerce(value->eval(ctx), ctx.routine->resultType, *this);
        }
        return flow;
    }
};

struct RaiseStmt : Stmt {
    ExprPtr value;   // null: raise the exception being handled again
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        // A bare raise throws again the innermost exception being handled, the last entry of
        // ctx.handling.
        if (!value) {
            if (ctx.handling.empty())
                fail(QStringLiteral("Re-raising outside an exception handler"));
            throw ctx.handling.back();
        }
        const ScriptValue v = value->eval(ctx);
        Thrown t;
        t.error.line = line;
        t.error.column = column;
        // A raised object is thrown as it is, with its message. Any other value becomes the
        // message of an object made by makeException.
        if (v.type == ScriptValue::Type::Object) {
            t.object = v;
            t.error.message = exceptionMessage(v);
        } else {
            t.error.message = v.toText();
            t.object = ScriptValue::fromObject(makeException(t.error.message));
        }
        throw t;
    }
};

// Catches only Thrown. The frame, routine and depth are saved before the body runs so that a
// handler can put the context back.
struct TryExceptStmt : Stmt {
    std::unique_ptr<Block> body;
    // "on [E:] EClass do statement", tried in order: the first whose class the exception is (or derives
    // from) runs; none matching runs the else part, or raises the exception again when there is none.
    struct Handler {
        QString className;
        ExprPtr variable;   // may be null
        StmtPtr body;
    };
    std::vector<Handler> handlers;
    StmtPtr otherwise;   // the else part, or the whole handler block without "on"
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        const Frame *frame = ctx.frame;
        Routine *routine = ctx.routine;
        const int depth = ctx.depth;
        try {
            return body->exec(ctx);
        } catch (const Thrown &t) {
            // An error flagged as a budget error is never caught by the script: it passes every
            // handler and every finally.
            if (t.error.budget)
                throw;
            const Handler *chosen = nullptr;
            QString thrownClass =
                t.object.type == ScriptValue::Type::Object ? t.object.o->className() : QStringLiteral("Exception");
            // Any other object raised counts as an Exception.
            if (exceptionClassNamed(thrownClass.toLower()).isEmpty())
                thrownClass = QStringLiteral("Exception");
            // Handlers are compared with exceptionIs in the order they are written, and the first
            // match is taken.
            for (const Handler &h : handlers)
                if (exceptionIs(thrownClass, h.className)) {
                    chosen = &h;
                    break;
                }
            if (!chosen && !otherwise)
                throw;
            // A routine that failed deep down left its frame: the handler runs in ours.
            ctx.frame = const_cast<Frame *>(frame);
            ctx.routine = routine;
            ctx.depth = depth;
            // The exception object goes into the on-variable only after the context is back in
            // this frame, so the variable written is this routine's.
            if (chosen && chosen->variable)
                *chosen->variable->ref(ctx) = t.object;
            // The exception stays on ctx.handling while the handler runs, for a bare raise. Pop
            // removes it however the handler ends, even by throwing.
            ctx.handling.push_back(t);
            struct Pop {
                Context &c;
                ~Pop() { c.handling.pop_back(); }
            } pop{ctx};
            Stmt *run = chosen ? chosen->body.get() : otherwise.get();
            return run ? run->exec(ctx) : Flow::Normal;
        }
    }
};

// finally runs when the body ends normally and when a script exception leaves it, and in that case
// the exception is thrown again afterwards.
struct TryFinallyStmt : Stmt {
    std::unique_ptr<Block> body;
    std::unique_ptr<Block> finally;
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        Frame *frame = ctx.frame;
        Routine *routine = ctx.routine;
        const int depth = ctx.depth;
        Flow f;
        try {
            f = body->exec(ctx);
        } catch (const Thrown &t) {
            if (t.error.budget)
                throw;
            ctx.frame = frame;
            ctx.routine = routine;
            ctx.depth = depth;
            finally->exec(ctx);
            throw;
        }
        // A Flow from finally, such as Exit, overrides the body's. For example, a body ending with
        // Break and a finally ending Normal gives Break.
        const Flow g = finally->exec(ctx);
        return g != Flow::Normal ? g : f;
    }
};

// Inc(x[, n]) and Dec(x[, n]) change their variable.
struct IncStmt : Stmt {
    ExprPtr variable;
    ExprPtr amount;
    bool decrement = false;
    // For example, Inc(x, 5) with x = 3 stores 8. The variable's value is read through toInt, and
    // the result is always a fresh Int that wraps on overflow.
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        // The step first: working it out may move the element (an array made longer).
        const qint64 by = amount ? toInt(amount->eval(ctx), *amount) : 1;
        ScriptValue *v = variable->ref(ctx);
        const qint64 now = toInt(*v, *this);
        *v = ScriptValue::fromInt(decrement ? wrapSub(now, by) : wrapAdd(now, by));
        return Flow::Normal;
    }
};

}   // namespace script
