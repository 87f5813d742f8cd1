#pragma once
#include <QString>

class SqlDialect;

// The database objects of the key-card work, made once per database as the console's creation does:
// the view VWFO_REZKISI (version "33"), the lock room table KAPIKILITODALAR filled from ODALAR, the
// move of an older layout's DAINO column into LOCKNO, the key log ANAHTARLOG and the table ANAHTAR.
// Statement errors are reported by the routines that run them; the start goes on.
void EnsureKeyCardObjects();

// The SELECT of VWFO_REZKISI for a database kind (SQL Server's is the front office's own text).
QString VwfoRezkisiSelect(const SqlDialect &dialect);
