#pragma once
#include <QString>

class TKorvaneDB;

// Operations of the translation list that need no screen.

// "&Tüm Formlarda Çevir": the translation of a Turkish caption into every form's caption row of that
// language, after the person confirms. -1 with the refusal or the database error in "error" (nothing
// changed); otherwise how many rows now carry it (0 when the person said no).
int CopyTranslationToAllForms(const QString &language, const QString &turkish, const QString &translation,
                              QString *error, TKorvaneDB *setup = nullptr);

// The label double-click in translation mode: the control's translation in a language, stored in its
// component row (the form's own, on a standard form also the shared "FSTDDEV" one; made when
// missing with the control's Turkish text) and that row's caption translation. False with the
// database error.
bool StoreComponentTranslation(const QString &formName, bool standardForm, const QString &component,
                               const QString &turkish, const QString &language, const QString &translation,
                               QString *error, TKorvaneDB *setup = nullptr);
