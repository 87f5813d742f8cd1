// The parser: tokens to nodes, every name resolved while reading (routines may be used before they
// are declared: their headers are read first).
#include "core/script/scriptlexer.h"
#include "core/script/scriptliststmt.h"
#include "core/script/scriptprivate.h"

namespace script {

namespace {

// The parser's own error type, caught in compileScript. Unlike Thrown, it carries no exception
// object.
struct CompileError {
    QString message;
    int line;
    int column;
};

// Statements and expressions are read (and later run and freed) by recursion: nesting beyond these
// would overflow the stack instead of giving an error. Far deeper than any script written by hand.
constexpr int MaxNesting = 200;
// Checked by grow against node heights, not against the parser's recursion. A chain such as
// a+b+c+… grows the tree one level per operator while the parser stays in one loop.
constexpr int MaxExpressionHeight = 1000;

// A name in a routine. A Slot index points into the frame's slots, and a Ref index points into its
// references (var parameters).
struct LocalName {
    enum Kind { Slot, Ref } kind = Slot;
    int index = 0;
    VarType type = VarType::Variant;
};

VarType typeNamed(const QString &lower)
{
    static const QHash<QString, VarType> types = {
        {QStringLiteral("integer"), VarType::Int},        {QStringLiteral("int64"), VarType::Int},
        {QStringLiteral("longint"), VarType::Int},        {QStringLiteral("cardinal"), VarType::Int},
        {QStringLiteral("byte"), VarType::Int},           {QStringLiteral("word"), VarType::Int},
        {QStringLiteral("smallint"), VarType::Int},       {QStringLiteral("shortint"), VarType::Int},
        {QStringLiteral("longword"), VarType::Int},       {QStringLiteral("double"), VarType::Double},
        {QStringLiteral("real"), VarType::Double},        {QStringLiteral("extended"), VarType::Double},
        {QStringLiteral("single"), VarType::Double},      {QStringLiteral("currency"), VarType::Double},
        {QStringLiteral("tdatetime"), VarType::Double},   {QStringLiteral("tdate"), VarType::Double},
        {QStringLiteral("ttime"), VarType::Double},       {QStringLiteral("string"), VarType::String},
        {QStringLiteral("ansistring"), VarType::String},  {QStringLiteral("widestring"), VarType::String},
        {QStringLiteral("char"), VarType::String},        {QStringLiteral("widechar"), VarType::String},
        {QStringLiteral("boolean"), VarType::Bool},       {QStringLiteral("variant"), VarType::Variant},
        {QStringLiteral("olevariant"), VarType::Variant},
    };
    // Any name not in the table, such as TButton or a misspelled type, is taken as an Object.
    return types.value(lower, VarType::Object);
}

// True only for two nodes of the same kind that name the same storage. The assignment shortcuts
// use it to recognise s := s + … and i := i + n.
bool sameVariable(const Expr *a, const Expr *b)
{
    if (auto *x = dynamic_cast<const OuterVar *>(a))
        if (auto *y = dynamic_cast<const OuterVar *>(b))
            return x->hops == y->hops && x->index == y->index && x->byRef == y->byRef;
    if (auto *x = dynamic_cast<const GlobalVar *>(a))
        if (auto *y = dynamic_cast<const GlobalVar *>(b))
            return x->index == y->index;
    if (auto *x = dynamic_cast<const LocalVar *>(a))
        if (auto *y = dynamic_cast<const LocalVar *>(b))
            return x->index == y->index;
    if (auto *x = dynamic_cast<const RefVar *>(a))
        if (auto *y = dynamic_cast<const RefVar *>(b))
            return x->index == y->index;
    return false;
}

// Whether working the expression out calls none of the script's routines nor the host's objects, so
// cannot change a variable: the parts of an in-place append are worked out before the variable is read.
bool withoutCalls(const Expr *e)
{
    if (dynamic_cast<const ConstExpr *>(e) || dynamic_cast<const GlobalVar *>(e) || dynamic_cast<const LocalVar *>(e)
        || dynamic_cast<const RefVar *>(e) || dynamic_cast<const OuterVar *>(e))
        return true;
    // An operator, sign or index has no effects of its own, so it depends only on its operands.
    if (auto *b = dynamic_cast<const BinaryExpr *>(e))
        return withoutCalls(b->left.get()) && withoutCalls(b->right.get());
    if (auto *n = dynamic_cast<const NotExpr *>(e))
        return withoutCalls(n->operand.get());
    if (auto *n = dynamic_cast<const NegateExpr *>(e))
        return withoutCalls(n->operand.get());
    if (auto *ix = dynamic_cast<const IndexExpr *>(e))
        return withoutCalls(ix->base.get()) && withoutCalls(ix->index.get());
    // The library routines themselves are taken as having no effect on variables; only their
    // arguments are checked.
    if (auto *b = dynamic_cast<const BuiltinExpr *>(e)) {
        for (const ExprPtr &a : b->args)
            if (!withoutCalls(a.get()))
                return false;
        return true;
    }
    // Anything else, such as a call of the script's routines, a host name or a member, may change
    // a variable.
    return false;
}

// The simple variables; an indexed element or a member is not one.
bool isVariable(const Expr *e)
{
    return dynamic_cast<const GlobalVar *>(e) || dynamic_cast<const LocalVar *>(e) || dynamic_cast<const RefVar *>(e)
        || dynamic_cast<const OuterVar *>(e);
}

// Reads the token list in one forward pass, with p as the cursor. readHeaders first scans the
// whole list for the script-level routine headers, then the parse restarts from token 0. Name
// resolution uses the current routine's locals, the saved scopes of the routines around it, then
// the globals. Nodes are written straight into the engine's data (globals, routines, nested,
// main).
class Parser
{
public:
    Parser(const QVector<ScriptToken> &tokens, ScriptEngine::Private *engine) : t(tokens), d(engine) {}

    void parseProgram()
    {
        // The pre-pass must run first so that calls in earlier bodies and in the main block find
        // routines declared further down.
        readHeaders();
        if (isWord("program") || isWord("unit")) {
            ++p;
            expectIdentifier();
            // The program or unit name is read but not used; the same goes for the names in uses.
            expect(";");
        }
        if (isWord("uses")) {
            ++p;
            do
                expectIdentifier();
            while (accept(","));
            expect(";");
        }
        parseDeclarations(nullptr);
        auto main = std::make_unique<Block>();
        if (isWord("begin")) {
            ++p;
            parseStatements(main.get(), {"end"});
            expectWord("end");
        }
        // The final "." is optional.
        accept(".");
        // Leftover tokens are an error, except a further "end" followed by "." after the main
        // block, where reading stops without looking further.
        if (cur().kind != ScriptToken::Kind::End && !(isWord("end") && peekIs(1, ".")))
            error(QStringLiteral("Unexpected '%1' after the end of the program").arg(cur().text));
        d->main = std::move(main);
        // A script-level routine that was only declared forward and never given a body fails the
        // whole compile.
        for (auto it = d->routines.cbegin(); it != d->routines.cend(); ++it)
            if (!it.value()->defined)
                throw CompileError{QStringLiteral("Unsatisfied forward declaration: '%1'").arg(it.value()->name),
                                   it.value()->line, it.value()->column};
    }

private:
    // A reference: the token list must outlive the parser.
    const QVector<ScriptToken> &t;
    ScriptEngine::Private *d;
    int p = 0;
    Routine *routine = nullptr;   // the routine being read; null in the main block
    // Names of the routine being read (parameters, Result, locals and the variables of "on E:"
    // handlers), keyed in lower case.
    QHash<QString, LocalName> locals;
    QHash<QString, ScriptValue> constants;   // global constants
    QHash<QString, ScriptValue> localConstants;
    // Lower-case global name to its index in d->globals and d->globalTypes.
    QHash<QString, int> globalIndex;
    // Routines declared inside the routine being read.
    QHash<QString, std::shared_ptr<Routine>> localRoutines;
    // The routines around a nested one, outermost first, with their names.
    struct Scope {
        Routine *routine;
        QHash<QString, LocalName> locals;
        QHash<QString, ScriptValue> constants;
        QHash<QString, std::shared_ptr<Routine>> routines;
    };
    // Pushed on entry to a nested routine and popped when it ends, so resolveName can walk the
    // scopes from the innermost outward.
    std::vector<Scope> outer;
    int nesting = 0;

    // One level of the parser's recursion; too many is a compile error where it happens.
    struct Nest {
        Parser &parser;
        explicit Nest(Parser &p) : parser(p)
        {
            if (++parser.nesting > MaxNesting)
                parser.error(QStringLiteral("Nested too deeply (more than %1 levels)").arg(MaxNesting));
        }
        ~Nest() { --parser.nesting; }
        Nest(const Nest &) = delete;
        Nest &operator=(const Nest &) = delete;
    };

    // Sets a node's height from its children.
    void grow(Expr &e, std::initializer_list<const Expr *> children, const std::vector<ExprPtr> *args = nullptr) const
    {
        int h = 0;
        for (const Expr *c : children)
            if (c)
                h = qMax(h, c->height);
        if (args)
            for (const ExprPtr &a : *args)
                h = qMax(h, a->height);
        e.height = h + 1;
        if (e.height > MaxExpressionHeight)
            throw CompileError{
                QStringLiteral("Expression too deeply nested (more than %1 levels)").arg(MaxExpressionHeight), e.line,
                e.column};
    }

    // The token list is taken to end in an End token, where every reading loop stops.
    const ScriptToken &cur() const { return t.at(p); }
    // Clamps to the last token, so looking past the end sees the End token.
    const ScriptToken &at(int k) const { return t.at(qMin(p + k, t.size() - 1)); }
    bool isWord(const char *w) const
    {
        // Compares the lower-case text, so keywords are matched in any case; w must be given in
        // lower case.
        return cur().kind == ScriptToken::Kind::Identifier && cur().lower == QLatin1String(w);
    }
    bool isSymbol(const char *s) const
    {
        // Symbols are compared by their exact text.
        return cur().kind == ScriptToken::Kind::Symbol && cur().text == QLatin1String(s);
    }
    bool peekIs(int k, const char *s) const
    {
        const ScriptToken &x = at(k);
        return x.kind == ScriptToken::Kind::Symbol && x.text == QLatin1String(s);
    }
    bool accept(const char *s)
    {
        if (!isSymbol(s))
            return false;
        ++p;
        return true;
    }
    // Reports at the current token, not at the start of the construct.
    [[noreturn]] void error(const QString &message) const { throw CompileError{message, cur().line, cur().column}; }
    void expect(const char *s)
    {
        if (!accept(s))
            error(QStringLiteral("'%1' expected but '%2' found").arg(QLatin1String(s), describe(cur())));
    }
    void expectWord(const char *w)
    {
        // The keyword is shown in upper case, as in "'END' expected but 'x' found".
        if (!isWord(w))
            error(
                QStringLiteral("'%1' expected but '%2' found").arg(QString::fromLatin1(w).toUpper(), describe(cur())));
        ++p;
    }
    static QString describe(const ScriptToken &x)
    {
        return x.kind == ScriptToken::Kind::End ? QStringLiteral("end of file") : x.text;
    }
    // Only these words are refused as identifiers. Words that statements recognise by position,
    // such as exit, break, inc or true, are not in the list.
    static bool reserved(const QString &lower)
    {
        static const QStringList words = {
            QStringLiteral("begin"),   QStringLiteral("end"),       QStringLiteral("if"),
            QStringLiteral("then"),    QStringLiteral("else"),      QStringLiteral("while"),
            QStringLiteral("do"),      QStringLiteral("for"),       QStringLiteral("to"),
            QStringLiteral("downto"),  QStringLiteral("repeat"),    QStringLiteral("until"),
            QStringLiteral("case"),    QStringLiteral("of"),        QStringLiteral("var"),
            QStringLiteral("const"),   QStringLiteral("procedure"), QStringLiteral("function"),
            QStringLiteral("try"),     QStringLiteral("except"),    QStringLiteral("finally"),
            QStringLiteral("raise"),   QStringLiteral("and"),       QStringLiteral("or"),
            QStringLiteral("xor"),     QStringLiteral("not"),       QStringLiteral("div"),
            QStringLiteral("mod"),     QStringLiteral("shl"),       QStringLiteral("shr"),
            QStringLiteral("nil"),     QStringLiteral("on"),        QStringLiteral("uses"),
            QStringLiteral("program"), QStringLiteral("inherited"), QStringLiteral("in"),
            QStringLiteral("array"),   QStringLiteral("record"),    QStringLiteral("with")};
        return words.contains(lower);
    }
    QString expectIdentifier()
    {
        if (cur().kind != ScriptToken::Kind::Identifier || reserved(cur().lower))
            error(QStringLiteral("Identifier expected but '%1' found").arg(describe(cur())));
        // Returns the name as written; callers lower-case it for their keys.
        return t.at(p++).text;
    }
    // Takes its position from the current token, so it must be called before the node's first
    // token is consumed.
    template <class N> std::unique_ptr<N> make() const
    {
        auto n = std::make_unique<N>();
        n->line = cur().line;
        n->column = cur().column;
        return n;
    }

    // ---- declarations --------------------------------------------------------------------

    // A type; an array type leaves its shape in *array (when given) and is an Object to the rest.
    VarType parseType(ArraySpec *array = nullptr, bool *isArray = nullptr)
    {
        if (isWord("record"))
            error(QStringLiteral("Records are not supported"));
        if (isWord("array")) {
            ++p;
            ArraySpec spec;
            if (accept("[")) {
                // Bounds go through constant(), so named constants and folded sums such as 2*5 are
                // accepted.
                const ScriptValue lo = constant();
                expect("..");
                const ScriptValue hi = constant();
                if (lo.type != ScriptValue::Type::Int || hi.type != ScriptValue::Type::Int)
                    error(QStringLiteral("Array bounds must be integer constants"));
                // The difference is taken unsigned so that extreme bounds cannot overflow. For
                // example, array[0..9] gives 9 and passes, but a range of 2^40 elements or more is
                // refused.
                if (hi.i < lo.i || quint64(hi.i) - quint64(lo.i) >= quint64(1) << 40)
                    error(QStringLiteral("Array bounds %1..%2 are not a range").arg(lo.i).arg(hi.i));
                if (isSymbol(","))
                    error(QStringLiteral("Arrays of more than one dimension are not supported"));
                expect("]");
                spec.dynamic = false;
                spec.low = lo.i;
                spec.high = hi.i;
            }
            expectWord("of");
            bool inner = false;
            // An array element that is itself an array gets only the Object type; its shape is
            // dropped.
            spec.element = parseType(nullptr, &inner);
            if (array)
                *array = spec;
            if (isArray)
                *isArray = true;
            return VarType::Object;
        }
        const QString name = expectIdentifier();
        return typeNamed(name.toLower());
    }

    // Reads the header of every routine of the script first so that a routine can be called before its
    // body. Routines declared inside a routine are its own: they are read with it.
    void readHeaders()
    {
        int open = 0;   // headers whose body has not ended: a header read while one is open is nested
        int depth = 0;   // begin/try/case … end inside a body
        for (p = 0; cur().kind != ScriptToken::Kind::End; ++p) {
            if (isWord("begin") || isWord("try") || isWord("case") || isWord("record")) {
                if (open == 0 && depth == 0 && isWord("begin"))
                    break;   // the main block
                ++depth;
                continue;
            }
            if (isWord("end")) {
                // The end that brings the depth back to 0 closes a body, so one open header is
                // done.
                if (depth > 0 && --depth == 0 && open > 0)
                    --open;
                continue;
            }
            // Words inside bodies are skipped, and so is everything that is not a routine header.
            if (depth > 0 || !(isWord("procedure") || isWord("function")))
                continue;
            // Skips a header whose name is qualified, such as Name.Method; it gets no entry here.
            if (at(1).kind != ScriptToken::Kind::Identifier
                || (at(2).kind == ScriptToken::Kind::Symbol && at(2).text == QLatin1String(".")))
                continue;
            auto r = std::make_shared<Routine>();
            // parseHeader leaves p just past the header's ';', where "forward" may follow.
            parseHeader(r.get());
            const bool forward = isWord("forward");
            // Only script-level headers go in the table, and the first header of a name wins. That
            // is how a forward header stays the routine when its body's header comes later.
            if (open == 0) {
                const QString key = r->name.toLower();
                if (!d->routines.contains(key))
                    d->routines.insert(key, r);
            }
            // A forward header has no body, so it opens nothing.
            if (!forward)
                ++open;
            // Steps back one, since the loop's ++p would otherwise skip the token after the
            // header.
            --p;
        }
        p = 0;
    }

    // Starts at the procedure or function word. "a, b: Integer" gives two parameters, a parameter
    // without a type is a Variant, and "const" is read as passing by value.
    void parseHeader(Routine *r)
    {
        r->isFunction = isWord("function");
        ++p;
        r->line = cur().line;
        r->column = cur().column;
        r->name = expectIdentifier();
        if (accept("(")) {
            if (!isSymbol(")")) {
                do {
                    bool byRef = false;
                    if (isWord("var") || isWord("out")) {
                        byRef = true;
                        ++p;
                    } else if (isWord("const")) {
                        ++p;
                    }
                    QStringList names;
                    do
                        names << expectIdentifier();
                    while (accept(","));
                    VarType type = VarType::Variant;
                    if (accept(":"))
                        type = parseType();
                    for (const QString &n : names)
                        r->params.append(Parameter{n, type, byRef});
                } while (accept(";"));
            }
            expect(")");
        }
        if (r->isFunction) {
            expect(":");
            r->resultType = parseType();
        }
        expect(";");
    }

    // Reads var, const and routine sections in any order and any number until some other word
    // comes. A null owner means the script's globals.
    void parseDeclarations(Routine *owner)
    {
        for (;;) {
            if (isWord("var")) {
                ++p;
                // A var section ends at the first reserved word or the first token that is not an
                // identifier.
                while (cur().kind == ScriptToken::Kind::Identifier && !reserved(cur().lower)) {
                    QStringList names;
                    do
                        names << expectIdentifier();
                    while (accept(","));
                    expect(":");
                    ArraySpec array;
                    bool isArray = false;
                    // Kept so that errors about the array are reported at its type.
                    const int typeLine = cur().line, typeColumn = cur().column;
                    const VarType type = parseType(&array, &isArray);
                    ExprPtr init;
                    if (accept("="))
                        init = parseExpression();
                    if (isArray && init)
                        error(QStringLiteral("Arrays cannot be initialized"));
                    expect(";");
                    for (const QString &n : names) {
                        // Each name gets its own slot or global, all with the same type and array
                        // shape.
                        const int slot = declareVariable(owner, n, type, init.get());
                        if (!isArray)
                            continue;
                        Node at;
                        at.line = typeLine;
                        at.column = typeColumn;
                        if (owner) {
                            // A local array is only recorded here; a fresh one is made for each
                            // call from arraySlots.
                            owner->arraySlots.emplace_back(slot, array);
                        } else {
                            try {
                                // A global array is made at once. If makeArray throws, that
                                // becomes a compile error at the type.
                                d->globals[size_t(slot)] = makeArray(array, at);
                            } catch (const Thrown &thrown) {
                                throw CompileError{thrown.error.message, typeLine, typeColumn};
                            }
                        }
                    }
                }
            } else if (isWord("const")) {
                ++p;
                while (cur().kind == ScriptToken::Kind::Identifier && !reserved(cur().lower)) {
                    const QString name = expectIdentifier();
                    // A const's type annotation is read and ignored, so the constant keeps the
                    // type of its value.
                    if (accept(":"))
                        parseType();
                    expect("=");
                    ExprPtr e = parseExpression();
                    // The expression must have folded to a constant. For example, "const N = 2 *
                    // 5" folds to 10, but a call such as Length('ab') does not.
                    auto *c = dynamic_cast<ConstExpr *>(e.get());
                    if (!c)
                        error(QStringLiteral("Constant expression expected"));
                    (owner ? localConstants : constants).insert(name.toLower(), c->value);
                    expect(";");
                }
            } else if (isWord("procedure") || isWord("function")) {
                if (owner)
                    parseNestedRoutine();
                else
                    parseRoutine();
            } else {
                return;
            }
        }
    }

    // Its slot (a local) or index (a global).
    int declareVariable(Routine *owner, const QString &name, VarType type, Expr *init)
    {
        const QString key = name.toLower();
        // Without an initializer, the global starts at its type's default value.
        ScriptValue initial = defaultValue(type);
        if (init) {
            auto *c = dynamic_cast<ConstExpr *>(init);
            if (!c)
                error(QStringLiteral("Constant expression expected"));
            initial = c->value;
        }
        if (owner) {
            // Parameters and Result are already in locals, so a local with one of their names is a
            // redeclaration.
            if (locals.contains(key))
                error(QStringLiteral("Identifier redeclared: '%1'").arg(name));
            LocalName l;
            l.index = owner->slotCount++;
            l.type = type;
            owner->slotTypes.append(type);
            locals.insert(key, l);
            if (init)
                error(QStringLiteral("Local variables cannot be initialized"));
            return l.index;
        }
        // Redeclaration is checked only among globals, not against global constants.
        if (globalIndex.contains(key))
            error(QStringLiteral("Identifier redeclared: '%1'").arg(name));
        globalIndex.insert(key, int(d->globals.size()));
        d->globals.push_back(initial);
        d->globalTypes.append(type);
        return int(d->globals.size()) - 1;
    }

    // Reads the header again only to learn the name, then works on the Routine that readHeaders
    // stored. Its parameters therefore come from the first header of that name, and this copy is
    // thrown away.
    void parseRoutine()
    {
        Routine header;
        const int start = p;
        parseHeader(&header);
        std::shared_ptr<Routine> r = d->routines.value(header.name.toLower());
        if (!r) {
            // Moves the cursor back to the routine's name so that the error points there.
            p = start + 1;
            error(QStringLiteral("Routine declared where none can be: '%1'").arg(header.name));
        }
        // A forward declaration: its body comes later under the same name.
        if (isWord("forward")) {
            ++p;
            expect(";");
            return;
        }
        if (r->defined) {
            p = start + 1;
            error(QStringLiteral("Identifier redeclared: '%1'").arg(header.name));
        }
        r->defined = true;
        routine = r.get();
        // Each script-level routine starts with an empty scope, and the scope is emptied again
        // afterwards so that its names do not leak into the main block.
        locals.clear();
        localConstants.clear();
        localRoutines.clear();
        parseBody(r.get());
        routine = nullptr;
        locals.clear();
        localConstants.clear();
        localRoutines.clear();
    }

    // A routine inside the routine being read: its own names, then those of the routines around it.
    void parseNestedRoutine()
    {
        const int start = p;
        auto r = std::make_shared<Routine>();
        parseHeader(r.get());
        const QString key = r->name.toLower();
        std::shared_ptr<Routine> declared = localRoutines.value(key);
        // A second forward declaration of a name, or a second body, is an error.
        if (declared && (declared->defined || isWord("forward"))) {
            p = start + 1;
            error(QStringLiteral("Identifier redeclared: '%1'").arg(r->name));
        }
        // The body of a forward declaration reuses that Routine, so the forward header's
        // parameters are the ones kept.
        if (declared)
            r = declared;   // the body of a forward declaration
        r->level = int(outer.size()) + 1;
        localRoutines.insert(key, r);
        // Keeps the nested routine alive after the enclosing routine's localRoutines is cleared.
        d->nested.push_back(r);
        if (isWord("forward")) {
            ++p;
            expect(";");
            return;
        }
        r->defined = true;
        // The enclosing routine's names move onto outer, where resolveName turns its variables
        // into OuterVar nodes.
        outer.push_back(Scope{routine, std::move(locals), std::move(localConstants), std::move(localRoutines)});
        routine = r.get();
        locals.clear();
        localConstants.clear();
        localRoutines.clear();
        parseBody(r.get());
        // Restores the enclosing routine exactly as it was, with any names it declared before this
        // routine.
        Scope &back = outer.back();
        routine = back.routine;
        locals = std::move(back.locals);
        localConstants = std::move(back.constants);
        localRoutines = std::move(back.routines);
        outer.pop_back();
    }

    // The parameters, declarations and body of routine r, its scope made fresh by the caller.
    void parseBody(Routine *r)
    {
        int refs = 0;
        for (const Parameter &prm : r->params) {
            LocalName l;
            l.type = prm.type;
            if (prm.byRef) {
                l.kind = LocalName::Ref;
                l.index = refs++;
            } else {
                l.index = r->slotCount++;
                r->slotTypes.append(prm.type);
            }
            r->paramIndex.append(l.index);
            locals.insert(prm.name.toLower(), l);
        }
        r->refCount = refs;
        if (r->isFunction) {
            r->resultSlot = r->slotCount++;
            r->slotTypes.append(r->resultType);
            locals.insert(QStringLiteral("result"), LocalName{LocalName::Slot, r->resultSlot, r->resultType});
        }
        parseDeclarations(r);
        // A nested forward declaration must be given its body before this routine's begin.
        for (auto it = localRoutines.cbegin(); it != localRoutines.cend(); ++it)
            if (!it.value()->defined)
                throw CompileError{QStringLiteral("Unsatisfied forward declaration: '%1'").arg(it.value()->name),
                                   it.value()->line, it.value()->column};
        auto body = make<Block>();
        expectWord("begin");
        parseStatements(body.get(), {"end"});
        expectWord("end");
        expect(";");
        r->body = std::move(body);
    }

    // A routine by lower-case name: the innermost declared, then the script's; with the outer links
    // from the current routine's frame to its declaring frame (-1: a routine of the script).
    Routine *findRoutine(const QString &key, int *hops) const
    {
        // The main block gives -1, a routine of the script 0, and a routine nested in it 1.
        const int level = int(outer.size()) + (routine ? 1 : 0) - 1;   // the current routine's level
        if (localRoutines.contains(key)) {
            *hops = 0;
            return localRoutines.value(key).get();
        }
        for (int k = int(outer.size()) - 1; k >= 0; --k) {
            if (outer[size_t(k)].routines.contains(key)) {
                Routine *r = outer[size_t(k)].routines.value(key).get();
                *hops = level - (r->level - 1);
                return r;
            }
        }
        *hops = -1;
        return d->routines.contains(key) ? d->routines.value(key).get() : nullptr;
    }

    // ---- statements ----------------------------------------------------------------------

    void parseStatements(Block *block, std::initializer_list<const char *> enders)
    {
        // Also stops at the end of the tokens; the closing keyword is left for the caller's
        // expect, which reports it if it is missing.
        const auto atEnd = [&] {
            for (const char *e : enders)
                if (isWord(e))
                    return true;
            return cur().kind == ScriptToken::Kind::End;
        };
        while (!atEnd()) {
            // Empty statements are skipped.
            if (accept(";"))
                continue;
            StmtPtr s = parseStatement();
            if (s)
                block->statements.push_back(std::move(s));
            // The last statement before the closing word needs no ';'.
            if (atEnd())
                break;
            if (!isSymbol(";"))
                error(QStringLiteral("';' expected but '%1' found").arg(describe(cur())));
        }
    }

    // Returns null for an empty statement. Each call is one Nest level, so deeply nested
    // statements fail cleanly.
    StmtPtr parseStatement()
    {
        const Nest nest(*this);
        if (isSymbol(";"))
            return nullptr;
        if (isWord("begin")) {
            ++p;
            auto b = make<Block>();
            parseStatements(b.get(), {"end"});
            expectWord("end");
            return b;
        }
        if (isWord("if")) {
            auto s = make<IfStmt>();
            ++p;
            s->condition = parseExpression();
            expectWord("then");
            // "if c then else x" is accepted with an empty then part.
            if (!isWord("else"))
                s->then = parseStatement();
            // An else belongs to the nearest if, because an inner if reads it first.
            if (isWord("else")) {
                ++p;
                s->otherwise = parseStatement();
            }
            return s;
        }
        if (isWord("while")) {
            auto s = make<WhileStmt>();
            ++p;
            s->condition = parseExpression();
            expectWord("do");
            s->body = parseStatement();
            return s;
        }
        if (isWord("repeat")) {
            auto s = make<RepeatStmt>();
            ++p;
            // Unlike while, the body of repeat holds several statements without begin…end.
            s->body = make<Block>();
            parseStatements(s->body.get(), {"until"});
            expectWord("until");
            s->condition = parseExpression();
            return s;
        }
        if (isWord("for")) {
            auto s = make<ForStmt>();
            ++p;
            s->variable = parseDesignator();
            if (!isVariable(s->variable.get()))
                error(QStringLiteral("For loop control variable must be a simple variable"));
            expect(":=");
            s->from = parseExpression();
            if (isWord("downto"))
                s->down = true;
            else if (!isWord("to"))
                error(QStringLiteral("'TO' expected but '%1' found").arg(describe(cur())));
            // Consumes the to or downto word.
            ++p;
            s->to = parseExpression();
            expectWord("do");
            s->body = parseStatement();
            return s;
        }
        if (isWord("case"))
            return parseCase();
        if (isWord("try"))
            return parseTry();
        if (isWord("raise")) {
            auto s = make<RaiseStmt>();
            ++p;
            // A raise with nothing before a statement's end carries no value, which re-raises the
            // exception being handled.
            if (!isSymbol(";") && !isWord("end") && !isWord("else") && !isWord("until") && !isWord("except")
                && !isWord("finally"))
                s->value = parseExpression();
            return s;
        }
        if (isWord("exit") || isWord("break") || isWord("continue")) {
            auto s = make<FlowStmt>();
            const QString w = cur().lower;
            ++p;
            s->flow = w == QLatin1String("exit") ? Flow::Exit
                : w == QLatin1String("break")    ? Flow::Break
                                                 : Flow::Continue;
            // exit may carry a result, as in exit(5); an empty "exit()" carries none.
            if (s->flow == Flow::Exit && accept("(")) {
                if (!isSymbol(")"))
                    s->value = parseExpression();
                expect(")");
            }
            return s;
        }
        if (isWord("inherited")) {
            auto s = make<Block>();   // the form's own handler runs outside the script
            ++p;
            // The optional name after inherited is skipped.
            if (cur().kind == ScriptToken::Kind::Identifier && !reserved(cur().lower))
                ++p;
            noteCall(QStringLiteral("inherited"));
            return s;
        }
        // SetLength, Delete and Insert are taken as the library's forms only when the name is not
        // a variable, a constant or a routine of the script. A script's own procedure Delete
        // therefore wins.
        if (cur().kind == ScriptToken::Kind::Identifier && refLibrary().contains(cur().lower) && peekIs(1, "(")
            && !resolveName(cur().text, cur().lower) && !hasRoutine(cur().lower))
            return parseRefCall();
        if ((isWord("inc") || isWord("dec")) && peekIs(1, "(")) {
            auto s = make<IncStmt>();
            s->decrement = isWord("dec");
            noteCall(cur().text);
            // Skips the name and the "(".
            p += 2;
            s->variable = parseExpression();
            // Inc and Dec also accept an indexed element, such as Inc(a[i]).
            if (!isVariable(s->variable.get()) && !dynamic_cast<IndexExpr *>(s->variable.get()))
                error(QStringLiteral("Variable required"));
            if (accept(","))
                s->amount = parseExpression();
            expect(")");
            return s;
        }
        // Assignment or call.
        const int line = cur().line, column = cur().column;
        ExprPtr target = parseDesignator();
        if (isSymbol(":=")) {
            ++p;
            ExprPtr value = parseExpression();
            // An indexed target becomes AssignIndex. release then reset moves the node from the
            // generic pointer to the typed one without freeing it.
            if (auto *ix = dynamic_cast<IndexExpr *>(target.get())) {
                auto s = std::make_unique<AssignIndex>();
                s->line = line;
                s->column = column;
                target.release();
                s->target.reset(ix);
                s->value = std::move(value);
                return s;
            }
            if (auto *m = dynamic_cast<MemberExpr *>(target.get())) {
                // A member with arguments, such as x.Foo(1) := 2, cannot be assigned.
                if (m->called)
                    error(QStringLiteral("Left side cannot be assigned to"));
                auto s = std::make_unique<AssignMember>();
                s->line = line;
                s->column = column;
                target.release();
                s->target.reset(m);
                s->value = std::move(value);
                return s;
            }
            if (!isVariable(target.get())) {
                // The function's own name stands for its result.
                auto *call = dynamic_cast<CallExpr *>(target.get());
                // A call of the routine being read, with no arguments, stands for its Result slot
                // on the left of :=.
                if (call && routine && call->routine == routine && call->args.empty() && routine->resultSlot >= 0) {
                    auto r = std::make_unique<LocalVar>();
                    r->index = routine->resultSlot;
                    r->type = routine->resultType;
                    target = std::move(r);
                } else {
                    throw CompileError{QStringLiteral("Left side cannot be assigned to"), line, column};
                }
            }
            auto s = std::make_unique<AssignVar>();
            s->line = line;
            s->column = column;
            // Sets up the in-place string append. For s := s + a + b, the tree is ((s + a) + b):
            // the chain collects the outer and then the inner add while moving down the left edge,
            // and stops at s. The right parts are then moved out in the order a, b. This happens
            // only when none of them can call anything, so working them out before s is read gives
            // the same result.
            if (target->refType() == VarType::String) {
                // s + a + b … is ((s + a) + b): the parts are the right sides down the left edge.
                std::vector<BinaryExpr *> chain;
                Expr *e = value.get();
                while (auto *add = dynamic_cast<BinaryExpr *>(e)) {
                    if (add->op != Op::Add)
                        break;
                    chain.push_back(add);
                    e = add->left.get();
                }
                // Needs at least one + and, at the far left, the very variable being assigned.
                bool plain = !chain.empty() && sameVariable(e, target.get());
                for (BinaryExpr *add : chain)
                    plain = plain && withoutCalls(add->right.get());
                if (plain)
                    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                        s->appended.push_back(std::move((*it)->right));
            } else if (target->refType() == VarType::Int || target->refType() == VarType::Variant) {
                auto *add = dynamic_cast<BinaryExpr *>(value.get());
                if (add && (add->op == Op::Add || add->op == Op::Sub) && sameVariable(add->left.get(), target.get())) {
                    s->added = add->right.get();
                    s->subtracted = add->op == Op::Sub;
                }
            }
            s->type = target->refType();
            s->target = std::move(target);
            // In the append case the right parts were moved out, and the rest of the value tree is
            // dropped here.
            if (s->appended.empty())
                s->value = std::move(value);
            return s;
        }
        // A bare variable or constant is not a statement.
        if (isVariable(target.get()) || dynamic_cast<ConstExpr *>(target.get()))
            throw CompileError{QStringLiteral("Statement expected, but expression found"), line, column};
        if (auto *m = dynamic_cast<MemberExpr *>(target.get()))
            m->called = true;   // "Button1.Click;" calls, even without parentheses
        // A host name used alone as a statement, without parentheses, becomes a call;
        // parseDesignator records only the ones written with parentheses.
        if (auto *h = dynamic_cast<HostExpr *>(target.get()); h && !h->called) {
            h->called = true;
            noteCall(h->name);
        }
        auto s = std::make_unique<ExprStmt>();
        s->line = line;
        s->column = column;
        s->expr = std::move(target);
        return s;
    }

    bool hasRoutine(const QString &key) const
    {
        int hops;
        return findRoutine(key, &hops) != nullptr;
    }

    // SetLength(a, n), Delete(s, i, n), Insert(t, s, i): one argument is a variable the routine changes.
    StmtPtr parseRefCall()
    {
        auto s = make<RefCallStmt>();
        const RefBuiltinInfo info = refLibrary().value(cur().lower);
        const QString name = cur().text;
        noteCall(name);
        ++p;
        s->function = info.function;
        s->variableAt = info.variableAt;
        s->args = parseArguments();
        if (int(s->args.size()) != info.arguments)
            throw CompileError{QStringLiteral("Wrong number of arguments for '%1'").arg(name), s->line, s->column};
        const Expr *v = s->args[size_t(info.variableAt)].get();
        if (!isVariable(v))
            throw CompileError{QStringLiteral("Variable required"), v->line, v->column};
        return s;
    }

    // Labels are constants or constant ranges, so "1, 3..5:" gives the ranges (1,1) and (3,5).
    // Branches are separated by ';'. A branch without one ends the list, after which else or end
    // must follow. The else part holds several statements.
    StmtPtr parseCase()
    {
        auto s = make<CaseStmt>();
        ++p;
        s->selector = parseExpression();
        expectWord("of");
        while (!isWord("end") && !isWord("else")) {
            CaseStmt::Branch b;
            do {
                const ScriptValue lo = constant();
                ScriptValue hi = lo;
                if (accept(".."))
                    hi = constant();
                b.ranges.append({lo, hi});
            } while (accept(","));
            expect(":");
            b.body = parseStatement();
            s->branches.push_back(std::move(b));
            if (!accept(";"))
                break;
        }
        if (isWord("else")) {
            ++p;
            auto e = make<Block>();
            parseStatements(e.get(), {"end"});
            s->otherwise = std::move(e);
        }
        expectWord("end");
        return s;
    }

    // Built on parseSimple, so comparisons are not allowed. Signs and folded arithmetic, such as
    // -1 or 2*3, are.
    ScriptValue constant()
    {
        ExprPtr e = parseSimple();
        auto *c = dynamic_cast<ConstExpr *>(e.get());
        if (!c)
            error(QStringLiteral("Constant expression expected"));
        return c->value;
    }

    StmtPtr parseTry()
    {
        ++p;
        auto body = make<Block>();
        // The body ends at except or finally, whichever comes first.
        parseStatements(body.get(), {"except", "finally"});
        if (isWord("finally")) {
            auto s = make<TryFinallyStmt>();
            ++p;
            s->body = std::move(body);
            s->finally = make<Block>();
            parseStatements(s->finally.get(), {"end"});
            expectWord("end");
            return s;
        }
        auto s = make<TryExceptStmt>();
        expectWord("except");
        s->body = std::move(body);
        // An except part that does not start with "on" is one catch-all block.
        if (!isWord("on")) {
            auto h = make<Block>();
            parseStatements(h.get(), {"end"});
            s->otherwise = std::move(h);
        }
        while (isWord("on")) {
            // "on [E:] EClass do statement;"
            ++p;
            TryExceptStmt::Handler handler;
            const QString first = expectIdentifier();
            QString className = first;
            // With a colon, as in "on E: EConvertError", the first name is the variable. Without
            // one, it is the class.
            if (accept(":")) {
                className = expectIdentifier();
                handler.variable = exceptionVariable(first);
            }
            // The class must be one of the known exception classes, and the handler keeps its
            // spelling from the table.
            handler.className = exceptionClassNamed(className.toLower());
            if (handler.className.isEmpty())
                error(QStringLiteral("Unknown exception class: '%1'").arg(className));
            expectWord("do");
            handler.body = parseStatement();
            s->handlers.push_back(std::move(handler));
            // The ';' between handlers is optional.
            accept(";");
        }
        // An else part is accepted only after at least one handler.
        if (!s->handlers.empty() && isWord("else")) {
            ++p;
            auto e = make<Block>();
            parseStatements(e.get(), {"end"});
            s->otherwise = std::move(e);
        }
        expectWord("end");
        return s;
    }

    // The variable of "on E: EClass do": a local of the routine (a global in the main block).
    ExprPtr exceptionVariable(const QString &name)
    {
        const QString key = name.toLower();
        if (routine) {
            if (!locals.contains(key)) {
                LocalName l;
                l.index = routine->slotCount++;
                l.type = VarType::Object;
                routine->slotTypes.append(VarType::Object);
                locals.insert(key, l);
            }
        } else if (!globalIndex.contains(key)) {
            globalIndex.insert(key, int(d->globals.size()));
            d->globals.push_back(ScriptValue());
            d->globalTypes.append(VarType::Object);
        }
        return resolveName(name, key);
    }

    // ---- expressions ---------------------------------------------------------------------

    static ExprPtr folded(std::unique_ptr<BinaryExpr> b)
    {
        auto *l = dynamic_cast<ConstExpr *>(b->left.get());
        auto *r = dynamic_cast<ConstExpr *>(b->right.get());
        if (l && r) {
            try {
                auto c = std::make_unique<ConstExpr>();
                c->line = b->line;
                c->column = b->column;
                c->value = b->apply(l->value, r->value);
                return c;
            } catch (const Thrown &) {
                // Left for run time, where the error is a script error (1 div 0).
            }
        }
        return b;
    }

    ExprPtr binary(Op op, ExprPtr left, ExprPtr right, int line, int column)
    {
        auto b = std::make_unique<BinaryExpr>();
        b->line = line;
        b->column = column;
        b->op = op;
        b->left = std::move(left);
        b->right = std::move(right);
        // A long chain of operators is a tall tree without any recursion of the parser.
        grow(*b, {b->left.get(), b->right.get()});
        return folded(std::move(b));
    }

    // Allows at most one comparison, and both of its sides are simple expressions, so "a < b and
    // c" reads as a < (b and c). A second comparison operator is left to the caller.
    ExprPtr parseExpression()
    {
        const Nest nest(*this);
        ExprPtr left = parseSimple();
        static const QHash<QString, Op> relations = {{QStringLiteral("="), Op::Eq}, {QStringLiteral("<>"), Op::Ne},
                                                     {QStringLiteral("<"), Op::Lt}, {QStringLiteral("<="), Op::Le},
                                                     {QStringLiteral(">"), Op::Gt}, {QStringLiteral(">="), Op::Ge}};
        if (cur().kind == ScriptToken::Kind::Symbol && relations.contains(cur().text)) {
            const int line = cur().line, column = cur().column;
            const Op op = relations.value(t.at(p++).text);
            return binary(op, std::move(left), parseSimple(), line, column);
        }
        return left;
    }

    ExprPtr parseSimple()
    {
        ExprPtr left;
        // A minus before a numeric literal folds into the constant, the Integer going through
        // wrapSub. A leading plus is dropped. The sign covers the whole first term, so -a * b is
        // -(a * b).
        if (isSymbol("-") || isSymbol("+")) {
            const bool negate = isSymbol("-");
            auto n = make<NegateExpr>();
            ++p;
            ExprPtr term = parseTerm();
            auto *c = dynamic_cast<ConstExpr *>(term.get());
            if (negate && c && c->value.type == ScriptValue::Type::Int) {
                c->value.i = wrapSub(0, c->value.i);
                left = std::move(term);
            } else if (negate && c && c->value.type == ScriptValue::Type::Double) {
                c->value.d = -c->value.d;
                left = std::move(term);
            } else if (negate) {
                n->operand = std::move(term);
                grow(*n, {n->operand.get()});
                left = std::move(n);
            } else {
                left = std::move(term);
            }
        } else {
            left = parseTerm();
        }
        // Runs from left to right, so a - b - c is (a - b) - c.
        for (;;) {
            const int line = cur().line, column = cur().column;
            Op op;
            if (isSymbol("+"))
                op = Op::Add;
            else if (isSymbol("-"))
                op = Op::Sub;
            else if (isWord("or"))
                op = Op::Or;
            else if (isWord("xor"))
                op = Op::Xor;
            else
                return left;
            ++p;
            left = binary(op, std::move(left), parseTerm(), line, column);
        }
    }

    ExprPtr parseTerm()
    {
        ExprPtr left = parseFactor();
        for (;;) {
            const int line = cur().line, column = cur().column;
            Op op;
            if (isSymbol("*"))
                op = Op::Mul;
            else if (isSymbol("/"))
                op = Op::Div;
            else if (isWord("div"))
                op = Op::IntDiv;
            else if (isWord("mod"))
                op = Op::Mod;
            else if (isWord("and"))
                op = Op::And;
            else if (isWord("shl"))
                op = Op::Shl;
            else if (isWord("shr"))
                op = Op::Shr;
            else
                return left;
            ++p;
            left = binary(op, std::move(left), parseFactor(), line, column);
        }
    }

    // Not the same as the argument-less constant(): this one wraps a literal already read and
    // consumes its token.
    ExprPtr constant(const ScriptValue &v)
    {
        auto c = make<ConstExpr>();
        c->value = v;
        ++p;
        return c;
    }

    ExprPtr parseFactor()
    {
        const Nest nest(*this);
        const ScriptToken &x = cur();
        switch (x.kind) {
        case ScriptToken::Kind::Integer:
            return constant(ScriptValue::fromInt(x.integer));
        case ScriptToken::Kind::Float:
            return constant(ScriptValue::fromDouble(x.real));
        case ScriptToken::Kind::String:
            return constant(ScriptValue::fromString(x.text));
        case ScriptToken::Kind::End:
            // error never returns, so nothing runs on into default.
            error(QStringLiteral("Expression expected but end of file found"));
        default:
            break;
        }
        // Parentheses make no node of their own; the inner expression keeps its height.
        if (accept("(")) {
            ExprPtr e = parseExpression();
            expect(")");
            return e;
        }
        if (isSymbol("[")) {
            auto a = make<ArrayLiteral>();
            ++p;
            if (!isSymbol("]")) {
                do
                    a->items.push_back(parseExpression());
                while (accept(","));
            }
            expect("]");
            grow(*a, {}, &a->items);
            return a;
        }
        // Folds the constant: a Boolean is negated and an Integer is complemented bit by bit, so
        // not 0 is -1. A constant of any other kind stays a NotExpr and fails when it runs.
        if (isWord("not")) {
            auto n = make<NotExpr>();
            ++p;
            n->operand = parseFactor();
            grow(*n, {n->operand.get()});
            if (auto *c = dynamic_cast<ConstExpr *>(n->operand.get())) {
                if (c->value.type == ScriptValue::Type::Bool)
                    c->value.b = !c->value.b;
                else if (c->value.type == ScriptValue::Type::Int)
                    c->value.i = ~c->value.i;
                else
                    return n;
                return std::move(n->operand);
            }
            return n;
        }
        // Lets a sign follow an operator, as in 2 * -3.
        if (isSymbol("-") || isSymbol("+"))
            return parseSimple();
        // nil, true and false are checked before any name, so a declaration cannot hide them.
        if (isWord("nil"))
            return constant(ScriptValue());
        if (isWord("true"))
            return constant(ScriptValue::fromBool(true));
        if (isWord("false"))
            return constant(ScriptValue::fromBool(false));
        return parseDesignator();
    }

    // A call written without parentheses and one written with empty ones both get no arguments.
    std::vector<ExprPtr> parseArguments()
    {
        std::vector<ExprPtr> args;
        if (accept("(")) {
            if (!isSymbol(")")) {
                do
                    args.push_back(parseExpression());
                while (accept(","));
            }
            expect(")");
        }
        return args;
    }

    void noteCall(const QString &name)
    {
        // Calls are recorded only inside routines; those of the main block are not.
        if (routine)
            routine->calls.append(name);
    }

    // Looks names up in this order: the current routine's locals, its constants, the enclosing
    // scopes from the innermost outward (variables before constants at each level), then global
    // constants and finally globals. The immediately enclosing scope is 1 hop away. A null result
    // means the name is neither a variable nor a constant.
    ExprPtr resolveName(const QString &name, const QString &key)
    {
        if (locals.contains(key)) {
            const LocalName l = locals.value(key);
            if (l.kind == LocalName::Ref) {
                auto r = make<RefVar>();
                r->index = l.index;
                r->type = l.type;
                return r;
            }
            auto v = make<LocalVar>();
            v->index = l.index;
            v->type = l.type;
            return v;
        }
        if (localConstants.contains(key)) {
            auto c = make<ConstExpr>();
            c->value = localConstants.value(key);
            return c;
        }
        for (int k = int(outer.size()) - 1; k >= 0; --k) {
            const Scope &scope = outer[size_t(k)];
            if (scope.locals.contains(key)) {
                const LocalName l = scope.locals.value(key);
                auto v = make<OuterVar>();
                v->hops = int(outer.size()) - k;
                v->index = l.index;
                v->byRef = l.kind == LocalName::Ref;
                v->type = l.type;
                return v;
            }
            if (scope.constants.contains(key)) {
                auto c = make<ConstExpr>();
                c->value = scope.constants.value(key);
                return c;
            }
        }
        if (constants.contains(key)) {
            auto c = make<ConstExpr>();
            c->value = constants.value(key);
            return c;
        }
        if (globalIndex.contains(key)) {
            auto g = make<GlobalVar>();
            g->index = globalIndex.value(key);
            g->type = d->globalTypes.at(g->index);
            return g;
        }
        Q_UNUSED(name);
        return nullptr;
    }

    // Reads a name and then any chain of .member and [index] after it. The name is tried in this
    // order: EClass.Create, TStringList.Create, a variable or constant, the function's own name
    // before :=, a routine of the script, a library routine, then a name the host knows.
    ExprPtr parseDesignator()
    {
        const int line = cur().line, column = cur().column;
        const QString name = expectIdentifier();
        const QString key = name.toLower();
        ExprPtr e;
        if (!exceptionClassNamed(key).isEmpty() && isSymbol(".") && at(1).lower == QLatin1String("create")) {
            // EClass.Create(message)
            p += 2;
            auto b = std::make_unique<ExceptionCreateExpr>();
            b->line = line;
            b->column = column;
            b->className = exceptionClassNamed(key);
            b->args = parseArguments();
            if (b->args.size() != 1)
                throw CompileError{QStringLiteral("%1.Create needs its message").arg(b->className), line, column};
            grow(*b, {}, &b->args);
            e = std::move(b);
        } else if (key == QLatin1String("tstringlist") && isSymbol(".") && at(1).lower == QLatin1String("create")) {
            p += 2;
            // The parentheses after TStringList.Create are optional but must be empty.
            if (accept("("))
                expect(")");
            auto c = std::make_unique<StringListCreate>();
            c->line = line;
            c->column = column;
            e = std::move(c);
        } else if ((e = resolveName(name, key))) {
            // a variable or constant
        } else if (routine && routine->resultSlot >= 0 && key == routine->name.toLower() && isSymbol(":=")) {
            // The function's own name on the left stands for its result.
            auto r = make<LocalVar>();
            r->index = routine->resultSlot;
            r->type = routine->resultType;
            return r;
        } else if (int hops; Routine *r = findRoutine(key, &hops)) {
            auto c = std::make_unique<CallExpr>();
            c->line = line;
            c->column = column;
            c->routine = r;
            c->hops = hops;
            noteCall(r->name);
            c->args = parseArguments();
            grow(*c, {}, &c->args);
            // The argument count must match exactly, and every var parameter needs a simple
            // variable.
            if (int(c->args.size()) != r->params.size())
                throw CompileError{QStringLiteral("'%1' expects %2 argument(s), %3 given")
                                       .arg(r->name)
                                       .arg(r->params.size())
                                       .arg(c->args.size()),
                                   line, column};
            for (int k = 0; k < r->params.size(); ++k)
                if (r->params.at(k).byRef && !isVariable(c->args.at(size_t(k)).get()))
                    throw CompileError{
                        QStringLiteral("Variable required for var parameter '%1'").arg(r->params.at(k).name),
                        c->args.at(size_t(k))->line, c->args.at(size_t(k))->column};
            e = std::move(c);
        } else if (library().contains(key)) {
            const BuiltinInfo info = library().value(key);
            auto b = std::make_unique<BuiltinExpr>();
            b->line = line;
            b->column = column;
            b->function = info.function;
            noteCall(name);
            b->args = parseArguments();
            grow(*b, {}, &b->args);
            // A library call may take any count between its minimum and maximum.
            if (int(b->args.size()) < info.minArgs || int(b->args.size()) > info.maxArgs)
                throw CompileError{QStringLiteral("Wrong number of arguments for '%1'").arg(name), line, column};
            e = std::move(b);
        } else if (d->host && d->host->knowsName(name)) {
            auto h = std::make_unique<HostExpr>();
            h->line = line;
            h->column = column;
            h->name = name;
            h->called = isSymbol("(");
            // A name read (a control, FSDM) is no call; a bare call is noted by its statement.
            if (h->called)
                noteCall(name);
            h->args = parseArguments();
            grow(*h, {}, &h->args);
            e = std::move(h);
        } else {
            // No interpretation fits the name.
            throw CompileError{QStringLiteral("Undeclared identifier: '%1'").arg(name), line, column};
        }
        // Handles chains such as a.b[1].c. Each member node takes the position of the designator's
        // first name.
        for (;;) {
            if (isSymbol(".")) {
                ++p;
                auto m = make<MemberExpr>();
                m->line = line;
                m->column = column;
                m->object = std::move(e);
                m->name = expectIdentifier();
                m->called = isSymbol("(");
                m->args = parseArguments();
                grow(*m, {m->object.get()}, &m->args);
                e = std::move(m);
            } else if (isSymbol("[")) {
                auto ix = make<IndexExpr>();
                ++p;
                ix->base = std::move(e);
                ix->index = parseExpression();
                expect("]");
                grow(*ix, {ix->base.get(), ix->index.get()});
                e = std::move(ix);
            } else {
                return e;
            }
        }
    }
};

}   // namespace

// Clears the engine first, and again on any failure, so a failed compile leaves no half-built
// program; compiled is set only on success. Lexer errors, parser errors and any Thrown from
// building global arrays all come back through *error.
bool compileScript(const QString &source, ScriptEngine::Private *d, ScriptError *error)
{
    QVector<ScriptToken> tokens;
    QString message;
    int line = 0, column = 0;
    d->reset();
    if (!LexScript(source, &tokens, &message, &line, &column)) {
        *error = ScriptError{message, line, column, false};
        return false;
    }
    try {
        Parser parser(tokens, d);
        parser.parseProgram();
    } catch (const CompileError &e) {
        d->reset();
        *error = ScriptError{e.message, e.line, e.column, false};
        return false;
    } catch (const Thrown &t) {
        d->reset();
        *error = t.error;
        return false;
    }
    d->compiled = true;
    return true;
}

}   // namespace script
