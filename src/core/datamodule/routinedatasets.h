#pragma once

class TDDSet;
class TKorvaneDB;

// The main connection and the shared datasets the SQL routines run on. The central data module owns
// them and is the current set while it lives; the routines find them here, so they never need the
// module itself (which uses them during its own creation).
class SqlRoutineDatasets
{
public:
    // The set of this run, or null when no data module exists (the routines then do nothing).
    static SqlRoutineDatasets *current();

    TKorvaneDB *DB = nullptr;
    TDDSet *q = nullptr, *q2 = nullptr, *q3 = nullptr, *qL = nullptr;
    TDDSet *qRapor = nullptr, *qRapor2 = nullptr, *qRaporTarih = nullptr;

protected:
    SqlRoutineDatasets();
    ~SqlRoutineDatasets();
    SqlRoutineDatasets(const SqlRoutineDatasets &) = delete;
    SqlRoutineDatasets &operator=(const SqlRoutineDatasets &) = delete;
};
