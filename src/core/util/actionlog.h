#pragma once
#include <QString>

// Appends a line to a log file in Actions/ (KartOku.log …), in section "Liste" under the date and time
// with a random number; a name that is not a plain file name writes nothing.
void WriteActionLog(const QString &fileName, const QString &text);
