#pragma once

// The database kinds the station runs on: the front office's SQL Server (through ODBC/FreeTDS) and the
// embedded SQLite file that takes the place of the Access file. Code that differs by kind switches over
// this without a default, so that a kind added here and not handled there does not compile
// (-Werror=switch).
enum class DatabaseKind { SqlServer, SQLite };
