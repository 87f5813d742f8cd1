#pragma once
#include <QMainWindow>

class QStatusBar;

// The station's main window ("FMain"). The guest card console grows here.
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    QStatusBar *SB = nullptr;
};
