#pragma once
#include "core/dialogs/userdialogs.h"

#include <QString>
#include <functional>

class QStatusBar;
class QWidget;

// The text as a message shows it: a zero-width break after every longestRun characters of a run
// without spaces (card data, file paths), so that a word-wrapped label can show all of it.
QString BreakableText(const QString &text, int longestRun = 32);

// The dialog interface on Qt widgets: message boxes titled with the application title, the
// confirmation dialog, the check-list dialog, input and password boxes, the main form's status bar.
class QtUserDialogs : public UserDialogs
{
public:
    // The status bar of the main form ("SB"); may be set later, when the main form exists.
    void setStatusBar(QStatusBar *bar) { m_statusBar = bar; }

    void showInfo(const QString &message) override;
    bool askConfirm(const QString &message) override;
    void showWarning(const QString &message) override;
    void showError(const QString &message) override;
    bool askYesNo(const QString &message) override;
    bool askDelete(const QString &message) override;
    bool askWarningYesNo(const QString &caption, const QString &message) override;
    void showMessage(const QString &message) override;
    void showCaptioned(const QString &caption, const QString &message, bool error) override;
    void showCaptionedInfo(const QString &caption, const QString &message) override;
    bool inputBox(const QString &caption, const QString &prompt, QString &value) override;
    bool passwordPrompt(const QString &caption, const QString &prompt, QString &value) override;
    bool pickFromCheckList(const QString &caption, const QString &header, const QStringList &items,
                           QVector<bool> &checked) override;
    QString chooseFile(const QString &caption, const QString &filter, bool forSaving) override;
    void showStatus(const QString &text, int panel) override;
    void setCursor(Cursor cursor) override;

private:
    QWidget *parentWidget() const;
    QStatusBar *m_statusBar = nullptr;
    int m_overrides = 0;
};
