/*
 * A thin front for the dialogs service: each message text passes through TranslateMessage before
 * Dialogs() shows it.
 */
#include "core/dialogs/usermessages.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"

void ShowInfo(const QString &message)
{
    Dialogs().showInfo(TranslateMessage(message));
}
bool AskConfirm(const QString &message)
{
    return Dialogs().askConfirm(TranslateMessage(message));
}
void ShowWarning(const QString &message)
{
    Dialogs().showWarning(TranslateMessage(message));
}
void ShowError(const QString &message)
{
    Dialogs().showError(TranslateMessage(message));
}
bool AskYesNo(const QString &message)
{
    return Dialogs().askYesNo(TranslateMessage(message));
}
bool ConfirmDeletion(const QString &message)
{
    return Dialogs().askDelete(TranslateMessage(message));
}

void ShowStatus(const QString &text, int panel)
{
    // Status text is not translated. While translation is active, the main panel gets empty text
    // instead of the untranslated one; other panels show the text as given.
    Dialogs().showStatus(panel == 0 && Translation::active() ? QString() : text, panel);
}
