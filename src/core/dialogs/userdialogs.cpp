#include "core/dialogs/userdialogs.h"

#include "core/services/services.h"

namespace {
// Answers every question with "no" and shows nothing: what runs before any front end is installed.
class SilentDialogs : public UserDialogs
{
public:
    void showInfo(const QString &) override {}
    bool askConfirm(const QString &) override { return false; }
    void showWarning(const QString &) override {}
    void showError(const QString &) override {}
    bool askYesNo(const QString &) override { return false; }
    bool askDelete(const QString &) override { return false; }
    void showMessage(const QString &) override {}
    void showCaptioned(const QString &, const QString &, bool) override {}
    bool inputBox(const QString &, const QString &, QString &) override { return false; }
    bool passwordPrompt(const QString &, const QString &, QString &) override { return false; }
    bool pickFromCheckList(const QString &, const QString &, const QStringList &, QVector<bool> &) override
    {
        return false;
    }
    QString chooseFile(const QString &, const QString &, bool) override { return QString(); }
    void showStatus(const QString &, int) override {}
    void setCursor(Cursor) override {}
};
SilentDialogs g_silent;
}   // namespace

UserDialogs &Dialogs()
{
    UserDialogs *provided = service<UserDialogs>();
    return provided ? *provided : g_silent;
}
