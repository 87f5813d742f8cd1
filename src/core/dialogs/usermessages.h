#pragma once
#include <QString>

// User messages through the dialogs service, their texts translated when the tables hold them:
// information, a confirmation, a warning, an error, a yes/no question, and a line in a panel of the
// status bar.
void ShowInfo(const QString &message);
bool AskConfirm(const QString &message);
void ShowWarning(const QString &message);
void ShowError(const QString &message);
bool AskYesNo(const QString &message);
// The question before a deletion (No is the default answer); every deletion asks through it.
bool ConfirmDeletion(const QString &message);
void ShowStatus(const QString &text, int panel = 0);
