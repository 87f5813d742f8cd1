#include "tfmain.h"

#include "datamodule/runvalues.h"

#include <QLabel>
#include <QStatusBar>

TFMain::TFMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(Run().applicationTitle);
    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(SB);
        panel->setObjectName(QStringLiteral("SBPanel%1").arg(i));
        SB->addWidget(panel, i == 0 ? 1 : 0);
    }
    setStatusBar(SB);
    resize(1024, 700);
}
