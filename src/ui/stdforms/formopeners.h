#pragma once
#include <QString>
#include <functional>

class FormTabHost;
class QWidget;
class TFStdDev;

// The form openers: by class, by registry name, for picking a record, and a pick from any table.
// Mode: 0 list; 1 one record (edited, or a new one when none matches); 2 detail page; -1 a new record.

// The tab host of the main window, a service (none: every form opens modally).
FormTabHost *CurrentFormTabHost();

// Opens a form of a registered class; the modal result when shown modally (0 when refused).
// "beforeShow" sees the prepared form just before it is shown.
int OpenFormClass(const QString &className, int mode, bool modal, const QString &extraFilter = QString(),
                  QWidget *parent = nullptr, const std::function<void(QWidget *)> &beforeShow = {});
// Opens a registry name as a plain standard form (or its class when its row names one).
void OpenFormByName(const QString &formName, int mode, QWidget *parent = nullptr);
// The script routine "FCSR": the row's class when it names one other than TFStdDev, else by name.
void FCSR(const QString &formName, int mode, QWidget *parent = nullptr);
// Opens a form to pick a record; 99 after a pick (SelectedKey holds its first field).
int OpenForPick(const QString &className, const QString &extraFilter = QString(), QWidget *parent = nullptr);
// Opens a form modally as a dialog on a page (0 the list): it needs the edit right for a page other
// than 0, the list right otherwise. The modal result (0 when refused).
// Every opener refuses first a form with the property "dialogMinimumLevel" to a user below that
// rights level.
int OpenFormAsDialog(const QString &className, int page, QWidget *parent = nullptr);
// Picks from a table or a SELECT text in a plain standard form; the modal result (99 after a pick).
int PickFromTable(const QString &tableOrSelect, const QString &filter = QString(), const QString &caption = QString(),
                  QWidget *parent = nullptr);

// The parameter form on the station's settings, modally, limited by the filter.
int OpenConfigForm(const QString &filter, QWidget *parent = nullptr);

// Applies an opener's mode and extra filter to a standard form before it is shown.
void PrepareStandardForm(TFStdDev &form, int mode, const QString &extraFilter);
