#pragma once
#include <QString>

// Run-wide texts shared by the standard forms and their openers.

// The first field of the record picked (select mode) or saved (a form opened on the record page).
// Openers empty it before every open and read it after the form has closed.
QString &SelectedKey();

// The name a plain standard form takes at creation: set by the by-name openers before they create
// the form, cleared afterwards.
QString &RequestedFormName();
