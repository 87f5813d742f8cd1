#pragma once
#include <QString>

// An error: shown and written to the error log as the error switches say.
void ReportError(const QString &message);
// Appends a message to Errors/ErrorLog.Txt under the day's section.
void WriteErrorLog(const QString &message);
