#pragma once

class QAction;
class QMenuBar;
class QString;

// A menu bar shows no tooltips of its items by itself. Installed once on a bar, it shows the reason
// set for an item (a disabled item says why it is disabled).
void ShowMenuBarReasons(QMenuBar *bar);
// Sets or clears (empty text) the reason an item shows.
void SetMenuItemReason(QAction *item, const QString &reason);
