/*
 * Returns today unless the run's kind and the connection settings make the date follow the PTARIH
 * table. In that case it reads TARIH through the shared report dataset. A missing or unparsable
 * date empties the table, stores today's date, and logs it as SETPROGDATE, so later calls read
 * that row back.
 */
#include "core/datamodule/programdate.h"
#include "core/datamodule/auditlog.h"
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/dialectliterals.h"
#include "core/datamodule/routinedatasets.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlexecution.h"
#include "core/database/sqldialect.h"
#include "core/dataset/tddset.h"
#include "core/util/clock.h"

QDate ProgramDate()
{
    const QDate today = Clock::today();
    if (Run().programKind > 32 || !CurrentConnectionSettings().programDateFollowsTable)
        return today;
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    if (!main)
        return today;
    if (OpenCheck3(QStringLiteral("SELECT TARIH FROM PTARIH"))) {
        const QDateTime dt = ParseSqlDateTime(main->qRaporTarih->FieldByName(QStringLiteral("TARIH")));
        main->qRaporTarih->Close();
        if (dt.isValid())
            return dt.date();
    }
    main->qRaporTarih->Close();
    // Emptying the table first leaves the single inserted row as the one later reads find.
    ExecSql(QStringLiteral("DELETE FROM  PTARIH "));
    ExecSql(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(") + SqlDate(today) + QLatin1Char(')'));
    WriteLog(QStringLiteral("PTARIH"), QStringLiteral("0"), QStringLiteral("SETPROGDATE"), SqlDate(today));
    return today;
}

QString SqlProgramDate()
{
    return SqlDate(ProgramDate());
}
