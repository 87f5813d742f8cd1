/*
 * Declares the database operations dialog: a QDialog whose widgets are public members that start
 * as null, and whose DatabaseSelection it owns by value and hands out by reference. Three public
 * slots answer the show-databases, select and create buttons. showEvent is overridden, and a
 * private flag starts false.
 */
#pragma once
#include "core/datamodule/databaseselection.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

// The database selection dialog ("Database Operations"). A thin form over DatabaseSelection; it
// always closes with the Cancel result.
class TFDYSec : public QDialog
{
    Q_OBJECT
public:
    explicit TFDYSec(QWidget *parent = nullptr);

    // Returns the dialog's own object by reference, so a caller's changes reach the same selection
    // the dialog holds.
    DatabaseSelection &selection() { return m_selection; }

    QRadioButton *rbAccess = nullptr;
    QRadioButton *rbSqlServer = nullptr;
    QStackedWidget *pages = nullptr;
    QListWidget *lbFiles = nullptr;
    QLineEdit *eServer = nullptr;
    QLineEdit *eUser = nullptr;
    QLineEdit *ePassword = nullptr;
    QPushButton *btnShowDBs = nullptr;
    QTableWidget *gridDBs = nullptr;
    QLineEdit *eNewName = nullptr;
    QPushButton *btnCreate = nullptr;
    QProgressBar *pbCreate = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void ShowDBsClick();
    void SelectClick();
    void CreateClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void toSelection();
    void fromSelection();
    void showPage(int page);
    void closeAfter(bool changed);

    DatabaseSelection m_selection;
    bool m_prepared = false;
};
