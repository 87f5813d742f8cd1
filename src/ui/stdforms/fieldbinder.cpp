/*
 * Keeps editor widgets in step with the fields of one TDDSet. bind records an editor and its
 * field, connects the widget's edit signal to onEdited, and shows the field. show writes the field
 * into the widget and makes it read-only unless writable. onEdited writes the widget back,
 * starting Edit from browse when auto-edit is on. refresh re-shows every binding, and commit
 * writes edited values that still differ. m_refreshing keeps show's own widget changes from
 * counting as edits.
 */
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/dbradiogroup.h"

#include "core/dataset/tddset.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

FieldBinder::FieldBinder(TDDSet *dataset, QObject *parent) : QObject(parent), m_dataset(dataset) {}

void FieldBinder::bind(QWidget *editor, const QString &field)
{
    if (!editor)
        return;
    // The binding's index is captured by its handler; bindings are never removed, so the index
    // stays valid.
    const int index = m_bindings.size();
    m_bindings.append({editor, field});
    editor->setProperty("dataField", field);
    const auto edited = [this, index] { onEdited(index); };
    // Line edits use textEdited, which fires only for typing; signals that also fire on
    // programmatic sets are ignored while m_refreshing is set.
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        connect(e, &QLineEdit::textEdited, this, edited);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(editor))
        connect(m, &QPlainTextEdit::textChanged, this, edited);
    else if (auto *t = qobject_cast<QTextEdit *>(editor))
        connect(t, &QTextEdit::textChanged, this, edited);
    else if (auto *c = qobject_cast<QCheckBox *>(editor))
        connect(c, &QCheckBox::clicked, this, edited);
    else if (auto *cb = qobject_cast<QComboBox *>(editor)) {
        connect(cb, QOverload<int>::of(&QComboBox::activated), this, edited);
        // An editable combo also reports typed text, not only chosen items.
        if (cb->isEditable())
            connect(cb, &QComboBox::editTextChanged, this, edited);
    } else if (auto *s = qobject_cast<QSpinBox *>(editor))
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, edited);
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(editor))
        connect(d, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, edited);
    else if (auto *dt = qobject_cast<QDateTimeEdit *>(editor))
        connect(dt, &QDateTimeEdit::dateTimeChanged, this, edited);
    else if (auto *rg = qobject_cast<DBRadioGroup *>(editor))
        connect(rg, &DBRadioGroup::valueEdited, this, edited);
    show(m_bindings.last());
}

void FieldBinder::setAutoEdit(bool on)
{
    m_autoEdit = on;
    refresh();
}

bool FieldBinder::writable() const
{
    if (!m_dataset || !m_dataset->Active())
        return false;
    const TDDSet::State s = m_dataset->state();
    // With auto-edit on, controls stay writable in browse; the first edit then starts Edit in
    // onEdited.
    return s == TDDSet::State::Edit || s == TDDSet::State::Insert || m_autoEdit;
}

QVariant FieldBinder::editorValue(const Binding &b) const
{
    QWidget *w = b.editor;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text().isEmpty() ? QVariant() : QVariant(e->text());
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText().isEmpty() ? QVariant() : QVariant(m->toPlainText());
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText().isEmpty() ? QVariant() : QVariant(t->toPlainText());
    if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // An inverted box stores 0 when checked and 1 when unchecked.
        if (c->property("inverted").toBool())
            return c->isChecked() ? 0 : 1;
        return c->isChecked();
    }
    if (auto *rg = qobject_cast<DBRadioGroup *>(w))
        return rg->value();
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        const QVariant data = cb->currentData();
        // A non-editable combo with item data gives the key; otherwise it gives the text, or null
        // when the text is empty.
        if (data.isValid() && !cb->isEditable())
            return data;
        return cb->currentText().isEmpty() ? QVariant() : QVariant(cb->currentText());
    }
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return s->value();
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        return d->value();
    if (auto *dt = qobject_cast<QDateTimeEdit *>(w)) {
        // The minimum date with special text set stands for an empty field.
        if (dt->dateTime() == dt->minimumDateTime() && !dt->specialValueText().isEmpty())
            return QVariant();
        return dt->dateTime();
    }
    return QVariant();
}

void FieldBinder::onEdited(int index)
{
    // Changes made by show, and stale or deleted editors, are ignored.
    if (m_refreshing || !m_dataset || index >= m_bindings.size() || !m_bindings.at(index).editor)
        return;
    Binding &b = m_bindings[index];
    const TDDSet::State s = m_dataset->state();
    if (s == TDDSet::State::Browse) {
        // Starting the edit redraws the controls: the one just changed keeps what the person did.
        m_keep = index;
        const bool started = m_autoEdit && m_dataset->Edit();
        if (started)
            emit editStarted();
        m_keep = -1;
        // When no edit starts, the field's value is shown again, undoing what was typed.
        if (!started) {
            show(b);
            return;
        }
    } else if (s != TDDSet::State::Edit && s != TDDSet::State::Insert) {
        show(b);
        return;
    }
    b.edited = true;
    // A refused value is reported with valueRefused; the editor keeps what was typed.
    if (!m_dataset->SetValue(b.field, editorValue(b)))
        emit valueRefused(b.field);
}

void FieldBinder::show(Binding &b)
{
    QWidget *w = b.editor;
    if (!w)
        return;
    // After show, the widget matches the field, so it no longer counts as edited.
    b.edited = false;
    m_refreshing = true;
    const QVariant value = m_dataset && m_dataset->Active() ? m_dataset->FieldByName(b.field) : QVariant();
    const QString text = m_dataset && m_dataset->Active() ? m_dataset->AsString(b.field) : QString();
    const bool readOnly = !writable();
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // Text is set only when it differs, so a re-show does not reset the cursor.
        if (e->text() != text)
            e->setText(text);
        e->setReadOnly(readOnly);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        if (m->toPlainText() != text)
            m->setPlainText(text);
        m->setReadOnly(readOnly);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        if (t->toPlainText() != text)
            t->setPlainText(text);
        t->setReadOnly(readOnly);
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // Inverted: checked unless the value is 1, so 0 or null shows as checked.
        c->setChecked(c->property("inverted").toBool() ? value.toInt() != 1 : value.toBool());
        c->setEnabled(!readOnly);
    } else if (auto *rg = qobject_cast<DBRadioGroup *>(w)) {
        rg->setValue(value);
        rg->setReadOnly(readOnly);
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        // Matched by key first, then by text; if neither is found in a non-editable combo, index
        // -1 clears the selection.
        int at = cb->findData(value);
        if (at < 0)
            at = cb->findText(text);
        if (cb->isEditable() && at < 0)
            cb->setEditText(text);
        else
            cb->setCurrentIndex(at);
        cb->setEnabled(!readOnly);
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->setValue(value.toInt());
        s->setReadOnly(readOnly);
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        d->setValue(value.toDouble());
        d->setReadOnly(readOnly);
    } else if (auto *dt = qobject_cast<QDateTimeEdit *>(w)) {
        const QDateTime v = value.toDateTime();
        // An invalid date shows the minimum, which editorValue reads back as null when special
        // text is set.
        dt->setDateTime(v.isValid() ? v : dt->minimumDateTime());
        dt->setReadOnly(readOnly);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
    m_refreshing = false;
}

void FieldBinder::refresh()
{
    // The binding whose edit started the Edit is skipped, so what the person typed is not
    // overwritten.
    for (int i = 0; i < m_bindings.size(); ++i)
        if (i != m_keep)
            show(m_bindings[i]);
}

void FieldBinder::commit()
{
    if (!m_dataset)
        return;
    const TDDSet::State s = m_dataset->state();
    // Values are only written while the dataset is editing or inserting.
    if (s != TDDSet::State::Edit && s != TDDSet::State::Insert)
        return;
    for (const Binding &b : m_bindings) {
        if (!b.editor || !b.edited || qobject_cast<QLabel *>(b.editor.data()))
            continue;
        const QVariant v = editorValue(b);
        const QVariant now = m_dataset->FieldByName(b.field);
        // Skipped when unchanged: both null, or the field's text equals the editor value's text.
        if ((v.isNull() && now.isNull()) || (!v.isNull() && m_dataset->AsString(b.field) == v.toString()))
            continue;
        // Checkboxes are also compared as numbers: the field "1" and the value true differ as text
        // ("1" and "true") but are both 1.
        if (qobject_cast<QCheckBox *>(b.editor.data()) && !now.isNull() && v.toInt() == now.toInt())
            continue;
        m_dataset->SetValue(b.field, v);
    }
}

QStringList FieldBinder::boundFields() const
{
    QStringList out;
    for (const Binding &b : m_bindings)
        out << b.field;
    return out;
}

QWidget *FieldBinder::editorOf(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.editor;
    return nullptr;
}
