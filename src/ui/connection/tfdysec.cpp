/*
 * Dialog for choosing or creating a database. A pair of radio buttons switches between a page
 * listing database files and a SQL Server page that lists the server's databases. The state lives
 * in a DatabaseSelection. Each handler copies the widgets into it, runs one of its operations and
 * copies the result back, so the widgets show whatever the operation left. A Select or Create that
 * changes the choice shows a restart notice and closes with reject.
 */
#include "ui/connection/tfdysec.h"

#include "core/datamodule/sqlroutines.h"
#include "core/services/translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// Both auto-default and default are turned off, and the object name is set so the button can be
// found by name.
static QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in the server box lists the databases; no button takes it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

TFDYSec::TFDYSec(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDYSec"));
    setWindowTitle(Translate(QStringLiteral("Database Operations")));
    auto *layout = new QVBoxLayout(this);

    auto *type = new QGroupBox(Translate(QStringLiteral("Database Type")), this);
    type->setObjectName(QStringLiteral("rgType"));
    auto *typeLayout = new QHBoxLayout(type);
    rbAccess = new QRadioButton(Translate(QStringLiteral("Access (Microsoft Jet Database)")), type);
    rbAccess->setObjectName(QStringLiteral("rbAccess"));
    rbSqlServer = new QRadioButton(Translate(QStringLiteral("Microsoft SQL Server")), type);
    rbSqlServer->setObjectName(QStringLiteral("rbSqlServer"));
    typeLayout->addWidget(rbAccess);
    typeLayout->addWidget(rbSqlServer);
    layout->addWidget(type);

    // The file page is added first and the SQL Server page second, because the selection's page
    // values are used directly as stack indices.
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    auto *filePage = new QWidget(pages);
    auto *fileLayout = new QVBoxLayout(filePage);
    lbFiles = new QListWidget(filePage);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    fileLayout->addWidget(lbFiles);
    pages->addWidget(filePage);

    auto *sqlPage = new QWidget(pages);
    auto *sqlLayout = new QVBoxLayout(sqlPage);
    auto *form = new QFormLayout;
    eServer = new QLineEdit(sqlPage);
    eServer->setObjectName(QStringLiteral("eServer"));
    eUser = new QLineEdit(sqlPage);
    eUser->setObjectName(QStringLiteral("eUser"));
    ePassword = new QLineEdit(sqlPage);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    form->addRow(Translate(QStringLiteral("SQL Server Name / IP")), eServer);
    form->addRow(Translate(QStringLiteral("SQL User Name")), eUser);
    form->addRow(Translate(QStringLiteral("SQL User Password")), ePassword);
    sqlLayout->addLayout(form);
    btnShowDBs = button(Translate(QStringLiteral("Show &DBs ")), "btnShowDBs", sqlPage);
    sqlLayout->addWidget(btnShowDBs, 0, Qt::AlignLeft);
    // One read-only column with single-row selection, so currentRow names exactly one database or
    // -1.
    gridDBs = new QTableWidget(0, 1, sqlPage);
    gridDBs->setObjectName(QStringLiteral("gridDBs"));
    gridDBs->setHorizontalHeaderLabels({QStringLiteral("name")});
    gridDBs->horizontalHeader()->setStretchLastSection(true);
    gridDBs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDBs->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridDBs->setSelectionMode(QAbstractItemView::SingleSelection);
    sqlLayout->addWidget(gridDBs, 1);
    pages->addWidget(sqlPage);
    layout->addWidget(pages, 1);

    // Creation serves both pages: a SQL Server database from the script, or a new database file.
    auto *createBox = new QGroupBox(Translate(QStringLiteral("Create A New Database")), this);
    createBox->setObjectName(QStringLiteral("gbCreate"));
    auto *createLayout = new QHBoxLayout(createBox);
    createLayout->addWidget(new QLabel(Translate(QStringLiteral("Name")), createBox));
    eNewName = new QLineEdit(createBox);
    eNewName->setObjectName(QStringLiteral("eNewName"));
    createLayout->addWidget(eNewName, 1);
    btnCreate = button(Translate(QStringLiteral("Create")), "btnCreate", createBox);
    createLayout->addWidget(btnCreate);
    pbCreate = new QProgressBar(createBox);
    pbCreate->setObjectName(QStringLiteral("pbCreate"));
    pbCreate->setRange(0, 100);
    pbCreate->setValue(0);
    createLayout->addWidget(pbCreate);
    layout->addWidget(createBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSelect = button(Translate(QStringLiteral("&Select")), "btnSelect", this);
    btnCancel = button(Translate(QStringLiteral("&Cancel")), "btnCancel", this);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // Switching fires toggled on both buttons; only the one turned on changes the page.
    connect(rbAccess, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showPage(DatabaseSelection::FilePage);
    });
    connect(rbSqlServer, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showPage(DatabaseSelection::SqlServerPage);
    });
    connect(btnShowDBs, &QPushButton::clicked, this, &TFDYSec::ShowDBsClick);
    // Enter in the server box lists the databases just as the button does.
    connect(eServer, &QLineEdit::returnPressed, this, &TFDYSec::ShowDBsClick);
    connect(btnSelect, &QPushButton::clicked, this, &TFDYSec::SelectClick);
    connect(btnCreate, &QPushButton::clicked, this, &TFDYSec::CreateClick);
    // Cancel closes without copying the widgets into the selection.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 520);
}

void TFDYSec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every showing; preparing only the first time keeps a re-shown dialog from
    // losing what was typed.
    if (m_prepared)
        return;
    m_prepared = true;
    m_selection.prepare();
    fromSelection();
    // The server is asked once the dialog is on the screen, so that a failure shows over it.
    if (m_selection.listOnShowing())
        QTimer::singleShot(0, this, &TFDYSec::ShowDBsClick);
}

// Any value other than FilePage is taken as the SQL Server page, so 5 shows the SQL Server page.
void TFDYSec::showPage(int page)
{
    m_selection.page =
        page == DatabaseSelection::FilePage ? DatabaseSelection::FilePage : DatabaseSelection::SqlServerPage;
    pages->setCurrentIndex(m_selection.page);
}

void TFDYSec::toSelection()
{
    m_selection.page = rbAccess->isChecked() ? DatabaseSelection::FilePage : DatabaseSelection::SqlServerPage;
    m_selection.server = eServer->text();
    m_selection.login = eUser->text();
    m_selection.password = ePassword->text();
    m_selection.newName = eNewName->text();
    // The list and the grid give -1 when no row is current.
    m_selection.selectedFile = lbFiles->currentRow();
    m_selection.selectedDatabase = gridDBs->currentRow();
}

void TFDYSec::fromSelection()
{
    // Setting the radio buttons would otherwise fire toggled and call showPage. With their signals
    // blocked, the page is set directly below, and the blockers end with the function.
    const QSignalBlocker blockA(rbAccess);
    const QSignalBlocker blockS(rbSqlServer);
    rbAccess->setChecked(m_selection.page == DatabaseSelection::FilePage);
    rbSqlServer->setChecked(m_selection.page == DatabaseSelection::SqlServerPage);
    pages->setCurrentIndex(m_selection.page);
    eServer->setText(m_selection.server);
    eUser->setText(m_selection.login);
    ePassword->setText(m_selection.password);
    eNewName->setText(m_selection.newName);
    pbCreate->setValue(m_selection.progress);

    // The file list is rebuilt on every copy back, then its current row is restored from the
    // selection.
    lbFiles->clear();
    lbFiles->addItems(m_selection.files());
    lbFiles->setCurrentRow(m_selection.selectedFile);

    const QStringList dbs = m_selection.databases();
    // The grid is resized to the new list and every item is replaced. A negative selected index
    // leaves the current cell as the grid has it.
    gridDBs->setRowCount(dbs.size());
    for (int i = 0; i < dbs.size(); ++i)
        gridDBs->setItem(i, 0, new QTableWidgetItem(dbs.at(i)));
    if (m_selection.selectedDatabase >= 0)
        gridDBs->setCurrentCell(m_selection.selectedDatabase, 0);
}

// The server, login and password are taken from the boxes first, so the listing uses what is typed
// now.
void TFDYSec::ShowDBsClick()
{
    toSelection();
    m_selection.showDatabases();
    fromSelection();
}

void TFDYSec::SelectClick()
{
    toSelection();
    closeAfter(m_selection.select());
}

void TFDYSec::CreateClick()
{
    toSelection();
    closeAfter(m_selection.create());
}

// The widgets are refreshed even when nothing changed, so a failed select or create still shows
// the selection's state, such as the progress; the dialog then stays open.
void TFDYSec::closeAfter(bool changed)
{
    fromSelection();
    if (!changed)
        return;
    // Always the Cancel result: the start ends, the choice counts from the next start. The person is
    // told so rather than asked to sign in to a station that is about to close.
    ShowInfo(DatabaseSelection::restartNotice());
    reject();
}
