/*
 * Hands out the UserDialogs provided as a service. Without one it falls back to a private
 * implementation that writes each message to the lcServices log category and answers every
 * question no. The fallback leaves askWarningYesNo and showCaptionedInfo to the base class, which
 * routes them to askYesNo and showCaptioned, so those are logged too.
 */
#include "core/dialogs/userdialogs.h"

#include "core/services/services.h"

namespace {
// Stands in while nobody provides the dialogs: nothing shown is lost without a trace.
class UnprovidedDialogs : public UserDialogs
{
public:
    void showInfo(const QString &message) override { dropped("information", message); }
    bool askConfirm(const QString &message) override { return unanswered("confirmation", message); }
    void showWarning(const QString &message) override { dropped("warning", message); }
    void showError(const QString &message) override { dropped("error", message); }
    bool askYesNo(const QString &message) override { return unanswered("yes/no question", message); }
    bool askDelete(const QString &message) override { return unanswered("deletion question", message); }
    void showMessage(const QString &message) override { dropped("message", message); }
    // The caption is folded into the logged text, since the log line has no place of its own for
    // it.
    void showCaptioned(const QString &caption, const QString &message, bool error) override
    {
        dropped(error ? "error" : "warning", caption + QStringLiteral(": ") + message);
    }
    bool inputBox(const QString &, const QString &prompt, QString &) override { return unanswered("input", prompt); }
    bool passwordPrompt(const QString &, const QString &prompt, QString &) override
    {
        return unanswered("password prompt", prompt);
    }
    bool pickFromCheckList(const QString &, const QString &header, const QStringList &, QVector<bool> &) override
    {
        return unanswered("check list", header);
    }
    // Logged as a refused choice; the empty result means cancelled.
    QString chooseFile(const QString &caption, const QString &, bool) override
    {
        unanswered("file choice", caption);
        return QString();
    }
    void showStatus(const QString &text, int) override
    {
        // An empty text only clears the line, so it is not logged.
        if (!text.isEmpty())
            dropped("status line", text);
    }
    void setCursor(Cursor) override {}

private:
    // Calls that only show something log its kind and text.
    static void dropped(const char *kind, const QString &text)
    {
        qCWarning(lcServices, "%s not shown (no dialogs provided): %s", kind, qUtf8Printable(text));
    }
    static bool unanswered(const char *kind, const QString &text)
    {
        qCWarning(lcServices, "%s answered \"no\" (no dialogs provided): %s", kind, qUtf8Printable(text));
        return false;
    }
};
UnprovidedDialogs g_unprovided;
}   // namespace

UserDialogs &Dialogs()
{
    // The service is looked up on every call, so a provider installed later is used from then on.
    if (UserDialogs *provided = service<UserDialogs>())
        return *provided;
    // Reported each time no provider is found; the fallback is used after that.
    reportMissingService("A provider of UserDialogs");
    return g_unprovided;
}
