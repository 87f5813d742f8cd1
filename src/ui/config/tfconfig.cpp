#include "tfconfig.h"

#include "datamodule/connectionsettings.h"
#include "datamodule/paramstore.h"
#include "dataset/tddset.h"
#include "grid/datagrid.h"
#include "translation/translate.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

TFConfig::TFConfig(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FConfig"));
    SetOwnCaption(this, QStringLiteral("Konfigürasyon Tablosu"));
    tDBG->eTableName = QStringLiteral("CONFIG");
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
