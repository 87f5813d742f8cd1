#pragma once
#include "core/translation/harvest.h"

class QWidget;

// The texts of a form that harvesting writes: the form's caption first, then each named component
// with a caption or an item list (labels, buttons, group boxes, actions, menus, combo boxes, tab bars,
// the grid's column captions), in the order they were made. A component whose "Tag" property is 7
// is left out.
QVector<HarvestText> FormHarvestTexts(QWidget *form);

// "Tercüme et" for one form; the refusal or the database error in "error".
bool HarvestForm(QWidget *form, QString *error, HarvestResult *result = nullptr);
