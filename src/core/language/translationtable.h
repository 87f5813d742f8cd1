#pragma once
#include <QString>

class TKorvaneDB;

// Operations of the translation list that need no screen.

// "&Tüm Formlarda Çevir": the translation of a Turkish caption into every form's caption row of that
// language, after the person confirms. -1 with the refusal or the database error in "error" (nothing
// changed); otherwise how many rows now carry it (0 when the person said no).
int CopyTranslationToAllForms(const QString &language, const QString &turkish, const QString &translation,
                              QString *error, TKorvaneDB *setup = nullptr);
