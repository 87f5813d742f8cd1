/*
 * Gives each benchmark a home of its own: the constructor points the program folder at a new
 * temporary directory, loads and creates the data module there, and exits with status 1 if loading
 * fails. Scripted dialogs serve as the user dialogs for as long as the object lives.
 */
#pragma once
// Shared set-up of the benchmarks: a temporary home with the embedded database and the central data
// module.
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/tfsdm.h"
#include "core/dialogs/scripteddialogs.h"
#include "core/services/services.h"
#include "core/util/programfolder.h"
#include "ratioreporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

class BenchHome
{
public:
    BenchHome() : m_dialogsProvided(m_dialogs)
    {
        ProgramFolder::setPath(m_dir.path());
        SetCommandLineParameters({});
        m_dm.reset(new TFSDM());
        QString error;
        if (!m_dm->Load(&error)) {
            std::fprintf(stderr, "cannot open the benchmark database: %s\n", qPrintable(error));
            std::exit(1);
        }
        m_dm->DataModuleCreate();
    }
    ~BenchHome() { m_dm.reset(); }
    TFSDM *dm() const { return m_dm.get(); }
    QString path() const { return ProgramFolder::path(); }

private:
    // Declared first, so the directory is removed only after the dialogs and the data module are
    // gone.
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    ScopedService<UserDialogs> m_dialogsProvided;
    std::unique_ptr<TFSDM> m_dm;
};
