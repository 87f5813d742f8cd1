#pragma once
#include <QString>
#include <QVector>
#include <optional>

// A form's stored design: one FORMDETAY row per control the designer placed on the form's record
// page. Every statement on these rows is made here.

// One stored control, its columns by meaning.
struct DesignedControl {
    int id = 0;   // FORMDETAYID, given by the database when stored
    QString name;   // OBJEADI: the component name scripts and parents use
    QString className;   // CLASSNAME: "TcxDBTextEdit", "TcxLabel" …
    QString parent;   // PARENT: a component name; empty for the design surface
    QString caption;   // CAPTION: a label's text, a button's or group's caption
    QString dataSource;   // TABLOADI: the data source the control is bound to ("dsDBG")
    QString field;   // ALANADI: the bound field
    QString fieldType;   // ALANTIPI
    std::optional<int> fieldLength;   // ALANUZUNLUK
    QString fieldLabel;   // ALANETIKETI
    std::optional<int> labelDistance;   // ETIKETUZAKLIGI
    QString items;   // SECIMLISTESI: a combo box's items, one a line
    QString lookupSql;   // LTABLOSQL: the statement of a lookup's list
    QString lookupListFields;   // LLISTEALANI: the fields a lookup shows, ";" between them
    QString lookupKeyField;   // LKEYALANI
    QString lookupSource;   // LVERIKAYNAGI
    QString owner;   // SAHIBI
    // SOL, UST: 0 when not stored; GENISLIK, YUKSEKLIK: unset when not stored (the control's own size).
    int left = 0;
    int top = 0;
    std::optional<int> width;
    std::optional<int> height;
    bool visible = true;   // GORUNUR: empty, 1 or "true" is visible
    int tabOrder = 0;   // SIRALAMA: 0 keeps the control out of the stored tab order
};

// The form's stored controls in the order they were stored (false after the error is shown, also
// when there is no connection).
bool ReadDesignRows(const QString &formName, QVector<DesignedControl> *controls);
// Whether the form has stored controls.
bool HasDesignRows(const QString &formName);
// The stored controls of a form as a dataset over the table lists them (the form list's grid).
QString DesignRowsTable();
QString DesignRowsFilter(const QString &formName);

// Deletes the form's stored controls without asking (a caller that also deletes the form's script
// asks once for both); false after the database error is reported.
bool DeleteDesignRows(const QString &formName);
// Deletes the form's stored controls with the system password, audited; false when refused or
// failed. The question before it is the caller's.
bool DeleteDesignedFields(const QString &formName);
// Stores the form's design in place of the one it had, in one transaction, with the system password,
// audited; the controls' ids are the database's. False when refused (error empty: the refusal was
// shown) or failed (error says why; nothing changed).
bool ReplaceDesignRows(const QString &formName, const QVector<DesignedControl> &controls, QString *error);
