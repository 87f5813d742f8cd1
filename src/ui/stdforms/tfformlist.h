#pragma once
#include "ui/stdforms/tfstddev.h"

class QPushButton;
class QTabWidget;

// "Form Listesi": the registry rows of FORMLAR with their designed fields (FORMDETAY) on the record
// page, edited on the tabs "Genel", "Kodlar", "Metodlar" and "Detay Tablo".
class TFFormList : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFFormList(QWidget *parent = nullptr);
    ~TFFormList() override;

    QTabWidget *Tabs = nullptr;
    QPushButton *BtnDetaySil = nullptr;   // deletes every designed field of the current form

    // Deletes the FORMDETAY rows of the current form after the question.
    void deleteDesignedFields();

    void FormCreate() override;

private:
    std::unique_ptr<TDDSet> m_detail;
};
