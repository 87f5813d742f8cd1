#pragma once
// The statements and expressions of arrays and strings by index: a[i] := v, s[i] := c, SetLength,
// Delete and Insert on a variable, [a, b, c]. Internal to the engine.
#include "core/script/scriptexec.h"
#include "core/script/scriptlists.h"

namespace script {

// a[i] := v on an array or string list; s[i] := c on a string variable.
struct AssignIndex : Stmt {
    std::unique_ptr<IndexExpr> target;
    ExprPtr value;
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        ScriptValue v = value->eval(ctx);
        const qint64 i = toInt(target->index->eval(ctx), *target->index);
        ScriptValue *slot = target->base->ref(ctx);
        if (slot && slot->type == ScriptValue::Type::String) {
            if (v.type != ScriptValue::Type::String || v.s.size() != 1)
                fail(QStringLiteral("A character expected, found %1").arg(v.typeName()));
            if (i < 1 || i > slot->s.size())
                failAs(QStringLiteral("ERangeError"),
                       QStringLiteral("Index %1 out of range (1..%2)").arg(i).arg(slot->s.size()));
            slot->s[int(i - 1)] = v.s.at(0);
            return Flow::Normal;
        }
        const ScriptValue list = slot ? *slot : target->base->eval(ctx);
        if (list.type != ScriptValue::Type::Object)
            fail(QStringLiteral("%1 cannot be indexed").arg(list.typeName()));
        auto *l = dynamic_cast<ScriptList *>(list.o.get());
        if (!l)
            fail(QStringLiteral("%1 cannot be indexed").arg(list.typeName()));
        l->set(i, v, *this);
        return Flow::Normal;
    }
};

// A library routine that changes its variable argument (SetLength, Delete, Insert): the other
// arguments are worked out first, then the variable is reached.
using RefBuiltin = void (*)(ScriptValue &variable, ScriptArgs &args, const Node &at);
struct RefCallStmt : Stmt {
    RefBuiltin function = nullptr;
    int variableAt = 0;   // the variable's place among the arguments
    std::vector<ExprPtr> args;   // the variable's place holds it
    Flow exec(Context &ctx) override
    {
        ctx.step(*this);
        ScriptArgs values;
        for (size_t k = 0; k < args.size(); ++k)
            if (int(k) != variableAt)
                values.append(args[k]->eval(ctx));
        ScriptValue *v = args[size_t(variableAt)]->ref(ctx);
        function(*v, values, *this);
        return Flow::Normal;
    }
};

struct RefBuiltinInfo {
    RefBuiltin function;
    int arguments;
    int variableAt;
};
// SetLength(var a, n), Delete(var s, index, count), Insert(text, var s, index) by lower-case name.
const QHash<QString, RefBuiltinInfo> &refLibrary();

// [a, b, c]: a dynamic array of the values (Format's arguments, StringReplace's flags).
struct ArrayLiteral : Expr {
    std::vector<ExprPtr> items;
    ScriptValue eval(Context &ctx) override
    {
        auto a = std::make_shared<ArrayObject>(ArraySpec{});
        a->items.reserve(items.size());
        for (ExprPtr &e : items)
            a->items.push_back(e->eval(ctx));
        return ScriptValue::fromObject(a);
    }
};

// TStringList.Create.
struct StringListCreate : Expr {
    ScriptValue eval(Context &) override { return ScriptValue::fromObject(makeStringList()); }
};

}   // namespace script
