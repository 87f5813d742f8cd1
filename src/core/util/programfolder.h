#pragma once
#include <QString>

// The station's home ("program folder"): --home DIR, else $KARTBAS_HOME, else
// $XDG_DATA_HOME/kartbas (~/.local/share/kartbas). Database.Ini, Users.Cfg, Errors/, Actions/,
// DB/, MNU/ … live there. Linux is case-sensitive while stored names are not: existing entries are
// found without regard to case, new ones made with one canonical spelling.
namespace ProgramFolder {

// The home with a trailing "/".
QString path();
void setPath(const QString &dir);
// The default home when none was set (environment, then XDG).
QString defaultPath();

// Resolves a relative path below the home ("DB\\KORVANE.MDB", "Users/S/") step by step, matching
// existing entries without regard to case; "\\" counts as "/". Missing parts keep the given spelling.
// An absolute path is resolved the same way from the root.
QString resolve(const QString &relative);
// resolve() and make sure the folder exists (with parents); returns the folder with a trailing "/",
// or an empty text when it cannot be made.
QString ensureFolder(const QString &relative);
// The file name "name" stays inside "folder": no separators, no "..".
bool isPlainFileName(const QString &name);

}   // namespace ProgramFolder

namespace ProgramFolder {
// New files and folders of this process are the user's alone (umask 077: folders 0700, files 0600,
// SQLite's journals included): the home holds passwords. Existing station files and folders of the home
// that others may read are made owner-only too; returns how many were changed.
int secure();
}   // namespace ProgramFolder
