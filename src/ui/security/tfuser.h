#pragma once
#include "core/security/userforms.h"
#include "ui/stdforms/tfstddev.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// A form's name, caption, list dataset and field labels as the list is designed.
void UseListDesign(TFStdDev &form, const DesignedList &design);
// The list grid of a user or group form shows the designed columns with their captions and the
// table's module permission columns; every other column (the password first of all) stays hidden.
void ShowDesignedColumns(DataGrid &grid, const DesignedList &design);
// Fills a lookup box with an empty choice and the given ones, keeping the shown key when it is still
// offered.
void FillLookupBox(QComboBox &box, const QVector<LookupChoice> &choices, const QVariant &current);

// "Kullanıcı Tanımları": the user rows of USER with their group, branches, store, default branch and
// language. Printing the list is refused; a user is deleted together with its rights rows.
class TFUser : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFUser(QWidget *parent = nullptr);
    ~TFUser() override;

    QLineEdit *edtKODU = nullptr;   // "Kodu"
    QLineEdit *edtSIFRESI = nullptr;   // "Şifresi", masked
    QLineEdit *edtGOREVI = nullptr;   // "Görevi"
    QLineEdit *edtADI = nullptr;   // "Adı"
    QComboBox *cbLDIL = nullptr;   // "Dil": the language name of DIL
    QComboBox *cbYETKISI = nullptr;   // "Yetkisi": the rights level 0 to 7
    QComboBox *cbGRUBUL = nullptr;   // "Yetki Grubu": the group code of GRUBU
    QPushButton *btnGrup = nullptr;   // "Grup"
    QLabel *lblGRUPADI = nullptr;   // the group's name
    QLineEdit *edtSKODU = nullptr;   // "Çalışabildiği Şubeler"
    QToolButton *btnSKODU = nullptr;   // its pick button
    QLineEdit *edtDEPT = nullptr;   // "Departman"
    QComboBox *cbDEPOL = nullptr;   // "Depo": the store name of DEPOID
    QComboBox *cbSUBEKODUL = nullptr;   // "Varsayılan Şube": SUBEID by branch code and name
    QCheckBox *chkYGRUBU = nullptr;   // "Grup Kartı"

    UserLookups &lookups() { return m_lookups; }

    // "Grup": the user's group on its record, or a group picked into GRUBU.
    void GrupClick();
    // The pick button of "Çalışabildiği Şubeler".
    void SubelerClick();
    // "Çalışabildiği Şubeler" changed: only the stores of those branches are offered.
    void SubelerChange(const QString &text);

protected:
    void formShow() override;
    void ColumnsCreated(DataGrid *grid) override;
    bool DeleteListRow(QString *error) override;
    bool PrintAllowed() override;

private:
    void refreshGroupBox();
    void showGroupName();

    UserLookups m_lookups;
};
