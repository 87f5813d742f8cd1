#pragma once
#include <QString>

// Run constants, set by the program's entry before anything else, and the run-wide user values that
// sign-in sets. One instance per process, reachable from everywhere.
struct RunConstants {
    QString applicationTitle = QStringLiteral("Korvane Kapı Kart Bas");
    QString databaseSection = QStringLiteral("Hotel");   // section of Database.Ini with the file database
    QString programName = QStringLiteral("HOTEL");   // PROGNAME of every CONFIG row
    int programKind = 1;
};

struct UserValues {
    QString userCode;   // signed-in user
    QString groupCode;   // rights code: GRUBU, or the user code
    QString userName;
    int rightsLevel = 0;
    QString branchList;   // comma-framed SKODU list
    QString password;   // kept in memory only, for re-checking after a database change
};

RunConstants &Run();
UserValues &User();
