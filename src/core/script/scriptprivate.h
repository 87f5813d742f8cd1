#pragma once
// The engine's compiled program; internal.
#include "core/script/scriptexec.h"

struct ScriptEngine::Private {
    ScriptHost *host = nullptr;
    ScriptLimits limits;
    bool compiled = false;
    // Routines by lower-case name; the program's main block.
    QHash<QString, std::shared_ptr<script::Routine>> routines;
    std::unique_ptr<script::Block> main;
    // Routines declared inside routines: reached only from there.
    std::vector<std::shared_ptr<script::Routine>> nested;
    QVector<script::VarType> globalTypes;
    std::vector<ScriptValue> globals;
    // Values kept alive for the nodes (constants).
    void reset()
    {
        compiled = false;
        routines.clear();
        nested.clear();
        main.reset();
        globalTypes.clear();
        globals.clear();
    }
};

namespace script {
// Compiles source into d; false with the error.
bool compileScript(const QString &source, ScriptEngine::Private *d, ScriptError *error);
}   // namespace script
