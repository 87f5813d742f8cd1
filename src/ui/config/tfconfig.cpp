/*
 * Edits the CONFIG table. The constructor names the table, gives new rows the running program's
 * name and puts a label on the navigation toolbar. Each showing fills that label with the current
 * database name. Only the main grid gets the fixed captions, with CONFIGID read-only. Closing
 * clears the parameter cache after the base close.
 */
#include "ui/config/tfconfig.h"

#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "core/services/translate.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

TFConfig::TFConfig(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FConfig"));
    SetOwnCaption(this, QStringLiteral("Konfigürasyon Tablosu"));
    tDBG->eTableName = QStringLiteral("CONFIG");
    // A row added here is the station's own (its program name), so that it is read and stays listed.
    tDBG->OnNewRecord = [](TDDSet &ds) { ds.SetValue(QStringLiteral("PROGNAME"), Run().programName); };
    LDB = new QLabel(this);
    LDB->setObjectName(QStringLiteral("LDB"));
    LDB->setProperty("Tag", 7);   // the database's name
    BMBarDBNav->addWidget(LDB);
}

void TFConfig::formShow()
{
    TFStdDev::formShow();
    LDB->setText(CurrentDatabaseName());
}

void TFConfig::ColumnsCreated(DataGrid *grid)
{
    // Any other grid keeps the columns it was created with.
    if (grid != DBG)
        return;
    ApplyColumnDesign(*DBG,
                      {{"CONFIGID", "Config ID", false},
                       {"PROGNAME", "Program Adı", false},
                       {"SECTIONSTR", "Bölüm", true},
                       {"KEYNAME", "Parametre Adı", true},
                       {"VALUESTR", "Değeri", true}});
    DBG->setColumnReadOnly(QStringLiteral("CONFIGID"), true);
}

void TFConfig::FormClose()
{
    TFStdDev::FormClose();
    ClearParameterCache();
}
