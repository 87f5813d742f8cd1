#pragma once
// Shared set-up of the standard form tests: a home with the demo hotel, a signed-in user, real
// widgets on the offscreen platform with a fixed font.
#include "testhome.h"
#include "uitest.h"

#include "core/datamodule/runvalues.h"
#include "ui/stdforms/tfstddev.h"

#include <QApplication>
#include <memory>

struct StdFormHome : TestHome {
    StdFormHome();
    ~StdFormHome();

    // A table KISI(ID, AD, SOYAD, TUTAR (not negative), TARIH, ODANO) with "rows" rows: ID 1..rows, AD "Ad<n>",
    // SOYAD "Soyad<n>", TUTAR n*10, TARIH 2026-03-(n%28+1), ODANO 100+n.
    void makePeople(int rows);
    // Sets the standard row count (the cap of unfiltered lists of forms opened from now on).
    void setRowCap(int rows);
    int count(const QString &sql) { return scalar(sql).toInt(); }
};

// Lets posted events run.
void Settle(int rounds = 3);

// A key pressed on a control that has the focus (the form reads keys at the focus widget).
void PressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

class QLineEdit;
// Types text into a line edit as a person would, replacing what it held.
void TypeInto(QLineEdit *e, const QString &text);

// Shows the form (non-modal) at a fixed size and waits until it is laid out.
void ShowForm(TFStdDev &form, QSize size = QSize(900, 560));

class QLineEdit;

// A form of the kind the station derives: the table KISI with its record page (AD, SOYAD, TUTAR
// fields), the date bar on TARIH, named "FKisi" and captioned "Kişiler".
class PersonForm : public TFStdDev
{
    Q_OBJECT
public:
    explicit PersonForm(QWidget *parent = nullptr);
    QLineEdit *EdAd = nullptr;
    QLineEdit *EdSoyad = nullptr;
    QLineEdit *EdTutar = nullptr;
    int beforeOpenCalls = 0;
    int afterSaveCalls = 0;
    int afterCancelCalls = 0;
    QStringList scriptEvents;
    bool RunScriptEvent(const QString &name) override
    {
        scriptEvents << name;
        return TFStdDev::RunScriptEvent(name);
    }

protected:
    void tDBGBeforeOpen() override { ++beforeOpenCalls; }
    void DoAfterSave() override { ++afterSaveCalls; }
    void DoAfterCancel() override { ++afterCancelCalls; }
};
