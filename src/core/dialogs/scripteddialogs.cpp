/*
 * Implements UserDialogs without showing anything. Each call appends a Shown entry through record,
 * and each question takes the next queued answer; with the queue empty it takes the default
 * answer, which starts as false. Status lines are also kept per panel so the latest one can be
 * read back, and status entries are left out of messages() and boxes().
 */
#include "core/dialogs/scripteddialogs.h"

QStringList ScriptedDialogs::texts(const QString &kind) const
{
    QStringList out;
    for (const Shown &s : m_shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        if (s.kind != QLatin1String("status"))
            out << s.text;
    return out;
}

QVector<ScriptedDialogs::Shown> ScriptedDialogs::boxes() const
{
    QVector<Shown> out;
    for (const Shown &s : m_shown)
        if (s.kind != QLatin1String("status"))
            out << s;
    return out;
}

QString ScriptedDialogs::lastStatus(int panel) const
{
    return m_status.value(panel);
}

void ScriptedDialogs::record(const QString &kind, const QString &caption, const QString &text)
{
    m_shown.append({kind, caption, text});
}

// All question kinds share one queue in call order, so a test must queue answers in the order the
// questions are asked.
QVariant ScriptedDialogs::nextAnswer()
{
    return m_answers.isEmpty() ? m_default : m_answers.dequeue();
}

void ScriptedDialogs::showInfo(const QString &message)
{
    record(QStringLiteral("info"), QString(), message);
}

bool ScriptedDialogs::askConfirm(const QString &message)
{
    record(QStringLiteral("confirm"), QString(), message);
    return nextAnswer().toBool();
}

void ScriptedDialogs::showWarning(const QString &message)
{
    record(QStringLiteral("warning"), QString(), message);
}
void ScriptedDialogs::showError(const QString &message)
{
    record(QStringLiteral("error"), QString(), message);
}

bool ScriptedDialogs::askYesNo(const QString &message)
{
    record(QStringLiteral("yesno"), QString(), message);
    return nextAnswer().toBool();
}

bool ScriptedDialogs::askDelete(const QString &message)
{
    record(QStringLiteral("delete"), QString(), message);
    return nextAnswer().toBool();
}

bool ScriptedDialogs::askWarningYesNo(const QString &caption, const QString &message)
{
    record(QStringLiteral("warning-yesno"), caption, message);
    return nextAnswer().toBool();
}

void ScriptedDialogs::showMessage(const QString &message)
{
    record(QStringLiteral("message"), QString(), message);
}

void ScriptedDialogs::showCaptioned(const QString &caption, const QString &message, bool error)
{
    record(error ? QStringLiteral("captioned-error") : QStringLiteral("captioned"), caption, message);
}

void ScriptedDialogs::showCaptionedInfo(const QString &caption, const QString &message)
{
    record(QStringLiteral("captioned-info"), caption, message);
}

bool ScriptedDialogs::inputBox(const QString &caption, const QString &prompt, QString &value)
{
    record(QStringLiteral("input"), caption, prompt);
    const QVariant a = nextAnswer();
    // An invalid answer cancels. A bool answer returns its value and leaves the preset in value.
    // Any other answer becomes the text: queueAnswer("42") sets value to "42" and returns true.
    if (!a.isValid() || a.type() == QVariant::Bool)
        return a.isValid() && a.toBool();
    value = a.toString();
    return true;
}

bool ScriptedDialogs::passwordPrompt(const QString &caption, const QString &prompt, QString &value)
{
    record(QStringLiteral("password"), caption, prompt);
    const QVariant a = nextAnswer();
    // The same answer rules as inputBox.
    if (!a.isValid() || a.type() == QVariant::Bool)
        return a.isValid() && a.toBool();
    value = a.toString();
    return true;
}

bool ScriptedDialogs::pickFromCheckList(const QString &caption, const QString &header, const QStringList &items,
                                        QVector<bool> &checked)
{
    // The items are recorded one per line; the header is not recorded.
    record(QStringLiteral("checklist"), caption, items.join(QLatin1Char('\n')));
    const QVariant a = nextAnswer();
    // Anything but a list, including the default false, closes without confirming and leaves
    // checked untouched.
    if (a.type() != QVariant::List)
        return false;
    const QVariantList l = a.toList();
    // Items past the end of the answer list come out unchecked: three items with answer [true]
    // give true, false, false.
    for (int i = 0; i < checked.size(); ++i)
        checked[i] = i < l.size() && l.at(i).toBool();
    return true;
}

QString ScriptedDialogs::chooseFile(const QString &caption, const QString &filter, bool forSaving)
{
    record(QStringLiteral("file"), caption, filter);
    const QVariant a = nextAnswer();
    // A non-string answer, such as the default false, reads as cancelled.
    return a.type() == QVariant::String ? a.toString() : QString();
}

void ScriptedDialogs::showStatus(const QString &text, int panel)
{
    // The panel number becomes the caption of the recorded entry.
    m_status[panel] = text;
    record(QStringLiteral("status"), QString::number(panel), text);
}
