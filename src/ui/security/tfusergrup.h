#pragma once
#include "ui/stdforms/tfstddev.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Grup Tanımları": the group rows of USER with the group's rights rows (USERD) on the record page
// and the commands that give or take all rights of a row and pre-fill the rows from Users.Cfg.
class TFUserGrup : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFUserGrup(QWidget *parent = nullptr);
    ~TFUserGrup() override;

    QLineEdit *edtKODU = nullptr;   // "Grup Kodu"
    QLineEdit *edtADI = nullptr;   // "Grup Adı"
    QComboBox *cbYETKISI = nullptr;   // "Yetki Seviyesi (1 Liste,2 Ekle,3 Yenile, 4 Sil)": "0" … "7"
    QCheckBox *chkYGRUBU = nullptr;   // "Yetki Grubudur"
    QList<QCheckBox *> moduleBoxes;   // the module permission columns, as the table has them
    QPushButton *btnKaldir = nullptr;   // "Seçili Satıdaki Tüm Yetkileri Kaldır"
    QPushButton *btnVer = nullptr;   // "Seçili Satıdaki Tüm  Yetkileri Ver"
    QPushButton *btnModuller = nullptr;   // "Tüm Modülleri Ekle"

    TDDSet *rightsDataSet() const { return m_rights.get(); }

    // Gives or takes all nine rights of the current rights row, then moves to the next row.
    void setAllRightsOfRow(bool granted);
    // Pre-fills the group's rights rows from Users.Cfg.
    void addAllModules();

    void FormCreate() override;

protected:
    void ColumnsCreated(DataGrid *grid) override;

private:
    // The group being shown, saved: its code (empty, after a message, while it is being edited).
    QString savedGroupCode();

    std::unique_ptr<TDDSet> m_rights;
};
