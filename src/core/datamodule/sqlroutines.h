#pragma once
// The SQL, dialog and logging routines of the central data module, gathered for their callers; each
// concept has a header of its own, which new code includes where it needs one concept only.
#include "core/database/sqlbatches.h"   // SplitScriptBatches
#include "core/database/sqlliterals.h"   // SqlQuote, SqlFloat, SqlStartsWith, BranchFilter, LikeList
#include "core/datamodule/counters.h"   // NextCounter, CounterStatementsFor
#include "core/datamodule/dialectliterals.h"   // SqlDate, SqlDateTime, SqlTime, LikeList
#include "core/datamodule/errorlog.h"   // ReportError, WriteErrorLog
#include "core/datamodule/listpicks.h"   // PickBranches, PickFromList
#include "core/datamodule/programdate.h"   // ProgramDate, SqlProgramDate
#include "core/datamodule/sqlexecution.h"   // ExecSql, OpenCheck, SqlLookup, RunScriptFile …
#include "core/dialogs/usermessages.h"   // ShowInfo, AskConfirm, ShowError, ShowStatus …
#include "core/util/actionlog.h"   // WriteActionLog
#include "core/util/calendar.h"   // MonthStart, MonthEnd, ShortDateText …
#include "core/util/turkishtext.h"   // CurrencyText, TurkishNumberWords, AsciiTurkish
