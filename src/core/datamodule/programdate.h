#pragma once
#include <QDate>
#include <QString>

// The hotel's program date: from its table (PTARIH) when the settings say so, else today. A table
// without a row gets today's date, with an audit row.
QDate ProgramDate();
// The program date as a date literal of the main connection.
QString SqlProgramDate();
