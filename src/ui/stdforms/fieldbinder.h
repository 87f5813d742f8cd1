#pragma once
#include <QObject>
#include <QPointer>
#include <QVector>

class TDDSet;
class QWidget;

// Binds record-page controls to fields of a dataset, as data-aware controls do: each control shows
// the current record's value; a change typed by the person goes into the field while the dataset is
// editing or inserting. While it is browsing a control is read-only, unless auto-edit is on: then the
// first change puts the dataset into edit mode.
// Supported: QLineEdit, QPlainTextEdit, QTextEdit, QCheckBox, QComboBox, QSpinBox, QDoubleSpinBox,
// QDateEdit/QDateTimeEdit/QTimeEdit, DBRadioGroup, QLabel (read-only). A check box with the property
// "inverted" set is checked while its field is not 1 and stores 0 when checked, 1 when not.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(TDDSet *dataset, QObject *parent = nullptr);

    void bind(QWidget *editor, const QString &field);
    void setAutoEdit(bool on);
    bool autoEdit() const { return m_autoEdit; }
    // Shows the current record's values and the read-only state.
    void refresh();
    // Hands to its field what a control holds after the person changed it (an editor that has not
    // reported its change yet). A control the person did not touch writes nothing: its field keeps
    // the stored value, also an empty one the control cannot show.
    void commit();
    QStringList boundFields() const;
    QWidget *editorOf(const QString &field) const;

signals:
    // A change put the dataset into edit mode.
    void editStarted();
    // A typed value was refused by the field (wrong kind).
    void valueRefused(const QString &field);

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString field;
        bool edited = false;   // changed by the person since the control last showed its field
    };
    void onEdited(int index);
    void show(Binding &b);
    QVariant editorValue(const Binding &b) const;
    bool writable() const;

    TDDSet *m_dataset;
    QVector<Binding> m_bindings;
    bool m_autoEdit = false;
    bool m_refreshing = false;
    int m_keep = -1;   // the control whose change is being handed over; refresh leaves it alone
};
