#pragma once
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What a form as designed offers when its FORMLAR row is made.
struct FormDesign {
    QString name;   // component name, the row's key
    QString caption;
    bool maximized = false;
    bool listGridEditable = false;
    bool detailGridEditable = false;
    QString tableName, filter, columns, order;   // the designed list dataset
    int width = 0, height = 0;
    QString dateBarCaption;   // a derived form names its date field there
    QStringList listFields;   // field names of the list dataset, when known
};

// The names of a required-field list as the save check reads it: cut at ",", blanks trimmed (a list
// typed in the form list may lack the last "," or hold blanks).
QStringList RequiredFieldNames(const QString &list);
// Whether the list names the field (letter case ignored; "AD" is not named by "SOYAD,").
bool ListsRequiredField(const QString &list, const QString &field);

// A form's settings from its FORMLAR row.
struct FormSettings {
    bool rowFound = false;
    bool recordPage = false;   // KAYITSAYFASIAKTIF = 1
    QString detailTable, detailKey, masterKey;
    bool designFlag = true;   // TASARIMAKTIF null or 1
    int windowState = 0;   // WSTATE
    int width = 0, height = 0;   // applied only above 100
    QString listTitle, recordTitle, detailTitle;   // translated
    QString maxRecords;
    bool listGridInput = false, detailGridInput = false;
    QString dateField;
    QString tabField, tabSql, tabs;
    int tabWidth = 0;
    QString requiredFields;   // names each followed by ","
    QString labelOverrides;   // ETIKETLER

    bool maximized() const { return windowState == 2; }
    bool isRequired(const QString &field) const { return ListsRequiredField(requiredFields, field); }
};

// The one-time upgrade of FORMLAR (once per database).
void UpgradeFormsTable();
// Widens FORMLAR.TABSQL (made narrower in older databases) where the database keeps column widths.
void widenFormsTabColumn();
// Reads the form's row, making it first when missing.
FormSettings ReadFormValues(const FormDesign &design);
// The statement that makes a new row.
QString NewFormRowStatement(const FormDesign &design);
// The label overrides "name=text;" pairs; a last piece without ";" is ignored.
QVector<QPair<QString, QString>> ParseLabelOverrides(const QString &text);
// ETIKETLER with the control's entry set to "label": an earlier entry for that very name is removed,
// the new one appended. False (text unchanged) when the name or the label holds ";" or "=", which
// would break the entries apart.
bool SetLabelOverride(QString &text, const QString &control, const QString &label);
// The label double-click in label-text mode: the entry stored in the form's FORMLAR row. False with
// the refusal or the database error.
bool StoreLabelOverride(const QString &formName, const QString &control, const QString &label, QString *error);
// The column layout file: "Tnm/[user/]<name>2.tnm" below the program folder (the user folder while
// "Kolon Dizaynlari Kullaniciya Gore Degissin" is "1").
QString LayoutFilePath(const QString &formName);

// User actions on the row.
void SaveFormSize(const QString &formName, int width, int height);   // after a confirmation
// Asks twice; deletes rows and maybe the layout (a stored design or script: with the system password).
void ResetFormDesign(const QString &formName);
// Stores the required fields; false when the rights level is below 5 (the error is shown).
bool StoreRequiredFields(const QString &formName, const QStringList &fields);
