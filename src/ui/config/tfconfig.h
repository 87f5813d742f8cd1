#pragma once
#include "ui/stdforms/tfstddev.h"

class QLabel;

// The parameter form "Konfigürasyon Tablosu" over CONFIG. Closing it empties the parameter cache so
// that changed values reach the station without a restart.
class TFConfig : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFConfig(QWidget *parent = nullptr);
    QLabel *LDB = nullptr;   // the database the list reads

    void ColumnsCreated(DataGrid *grid) override;

protected:
    void formShow() override;
    void FormClose() override;
};
