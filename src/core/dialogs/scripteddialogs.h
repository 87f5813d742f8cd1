#pragma once
#include "core/dialogs/userdialogs.h"

#include <QQueue>
#include <QHash>
#include <QVariant>

// Answers questions from a queue and records every message shown. Used by tests and by kartbasctl,
// whose questions are answered by command-line flags.
class ScriptedDialogs : public UserDialogs
{
public:
    struct Shown {
        QString
            kind;   // "info", "confirm", "warning", "error", "yesno", "delete", "warning-yesno", "message", "captioned", "captioned-error", "captioned-info", "input", "password", "checklist", "file", "status"
        QString caption;
        QString text;
    };

    // Queue an answer for the next question of any kind (bool for confirmations and yes/no;
    // QString for inputs, passwords and files; QVariantList of bool for check lists;
    // an invalid QVariant means "cancel").
    void queueAnswer(const QVariant &answer) { m_answers.enqueue(answer); }
    // The answer given when the queue is empty.
    void setDefaultAnswer(const QVariant &answer) { m_default = answer; }
    int pendingAnswers() const { return m_answers.size(); }

    const QVector<Shown> &shown() const { return m_shown; }
    // Everything shown except the status line (the SQL trace of high rights levels writes there).
    QVector<Shown> boxes() const;
    // Messages of one kind, in order.
    QStringList texts(const QString &kind) const;
    // Everything shown except the status line.
    QStringList messages() const;
    QString lastStatus(int panel = 0) const;
    void clear() { m_shown.clear(); }
    QVector<Cursor> cursors() const { return m_cursors; }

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
    void setCursor(Cursor cursor) override { m_cursors.append(cursor); }

protected:
    virtual void record(const QString &kind, const QString &caption, const QString &text);
    QVariant nextAnswer();

private:
    QQueue<QVariant> m_answers;
    QVariant m_default = false;
    QVector<Shown> m_shown;
    QVector<Cursor> m_cursors;
    QHash<int, QString> m_status;
};
