#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The core's only way to talk to a person. The station installs a Qt implementation, kartbasctl a
// console one, tests a scripted one. Texts arrive already translated where the caller translates.
class UserDialogs
{
public:
    enum class Cursor { Arrow, SqlWait, HourGlass };

    virtual ~UserDialogs() = default;

    // The confirmation dialog (caption "Zeltu Software"): information with one button, or a question.
    virtual void showInfo(const QString &message) = 0;
    virtual bool askConfirm(const QString &message) = 0;
    // Message boxes titled with the application title.
    virtual void showWarning(const QString &message) = 0;
    virtual void showError(const QString &message) = 0;
    // Yes / No / Cancel; true only for Yes.
    virtual bool askYesNo(const QString &message) = 0;
    // The question before anything is deleted or erased: Yes and No with No as the default, so that
    // Enter never confirms a deletion; true only for Yes. Every deletion asks through this one.
    virtual bool askDelete(const QString &message) = 0;
    // A warning box with its own caption, Yes and No buttons and No as the default; true only for Yes.
    virtual bool askWarningYesNo(const QString & /*caption*/, const QString &message) { return askYesNo(message); }
    // A plain message box with an OK button (the platform's simple message).
    virtual void showMessage(const QString &message) = 0;
    // A box with an explicit caption (e.g. " Not : ", "Note"), warning or error look.
    virtual void showCaptioned(const QString &caption, const QString &message, bool error) = 0;
    // The same with an information look (e.g. "Note" on a card read back).
    virtual void showCaptionedInfo(const QString &caption, const QString &message)
    {
        showCaptioned(caption, message, false);
    }
    // An input box; false when cancelled. "value" holds the preset and receives the answer.
    virtual bool inputBox(const QString &caption, const QString &prompt, QString &value) = 0;
    // A masked password prompt; false when cancelled.
    virtual bool passwordPrompt(const QString &caption, const QString &prompt, QString &value) = 0;
    // The check-list dialog: items with their checked state; false when closed without confirming.
    virtual bool pickFromCheckList(const QString &caption, const QString &header, const QStringList &items,
                                   QVector<bool> &checked) = 0;
    // A file to open or save; empty when cancelled.
    virtual QString chooseFile(const QString &caption, const QString &filter, bool forSaving) = 0;
    // The main form's status line; errors are ignored.
    virtual void showStatus(const QString &text, int panel) = 0;
    virtual void setCursor(Cursor cursor) = 0;
};

// The provided implementation (a service). None provided is a programming error, reported as
// reportMissingService says; a release build then goes on with one that logs each message it cannot
// show and answers every question "no".
UserDialogs &Dialogs();

// Shows a cursor for the lifetime of the object and the arrow again afterwards.
class CursorGuard
{
public:
    explicit CursorGuard(UserDialogs::Cursor cursor) { Dialogs().setCursor(cursor); }
    ~CursorGuard() { Dialogs().setCursor(UserDialogs::Cursor::Arrow); }
    CursorGuard(const CursorGuard &) = delete;
    CursorGuard &operator=(const CursorGuard &) = delete;
};
