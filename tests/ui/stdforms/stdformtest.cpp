/*
 * Sets up and drives the standard form tests. StdFormHome signs in a fixed user for its lifetime
 * and clears the selected key, and its destructor puts back default user values. makePeople fills
 * the KISI table with generated rows. The small helpers run posted events and send keys as a
 * person would. PersonForm binds three line edits on its record page to KISI fields.
 */
#include "stdformtest.h"

#include "core/datamodule/paramstore.h"
#include "core/stdforms/selectedkey.h"
#include "core/services/translate.h"

#include <QFont>
#include <QTest>

StdFormHome::StdFormHome()
{
    EnsureApplication();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // The user code "ali" is the folder, Users/ali, that the export tests expect.
    User().userCode = QStringLiteral("ali");
    User().groupCode = QStringLiteral("RESEPSIYON");
    User().rightsLevel = 7;
    SelectedKey().clear();
}

StdFormHome::~StdFormHome()
{
    // Restores default values so the next test does not start signed in.
    User() = UserValues();
}

void StdFormHome::makePeople(int rows)
{
    exec("CREATE TABLE KISI (ID INTEGER PRIMARY KEY, AD NVARCHAR(30), SOYAD NVARCHAR(30), "
         "TUTAR FLOAT CHECK (TUTAR IS NULL OR TUTAR >= 0), TARIH DATETIME, ODANO NVARCHAR(10))");
    // With zero or fewer rows the table exists but stays empty.
    if (rows <= 0)
        return;
    // A recursive CTE counts from 1 to rows; for row 30 the date is day 30 % 28 + 1 = 3
    // ("2026-03-03") and ODANO is "130".
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO KISI SELECT i, 'Ad' || i, 'Soyad' || i, i * 10, "
                        "printf('2026-03-%02d 00:00:00', i % 28 + 1), CAST(100 + i AS TEXT) FROM n")
             .arg(rows));
}

void StdFormHome::setRowCap(int rows)
{
    WriteParam(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"), QString::number(rows));
}

void Settle(int rounds)
{
    // Several rounds, because events handled in one round can post more.
    for (int i = 0; i < rounds; ++i)
        QApplication::processEvents();
}

void PressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    w->setFocus();
    QTest::keyClick(w, key, modifiers);
}

void ShowForm(TFStdDev &form, QSize size)
{
    form.resize(size);
    form.show();
    Settle();
}

#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>

PersonForm::PersonForm(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FKisi"));
    setWindowTitle(QStringLiteral("Kişiler"));
    tDBG->eTableName = QStringLiteral("KISI");
    tDBG->eOrder = QStringLiteral("ID");
    PStdT->setWindowTitle(QStringLiteral("TARIH"));
    setFieldLabel(QStringLiteral("AD"), QStringLiteral("Adı"));
    setFieldLabel(QStringLiteral("SOYAD"), QStringLiteral("Soyadı"));
    QFormLayout *f = recordForm();
    EdAd = new QLineEdit;
    EdAd->setObjectName(QStringLiteral("EdAd"));
    EdSoyad = new QLineEdit;
    EdSoyad->setObjectName(QStringLiteral("EdSoyad"));
    EdTutar = new QLineEdit;
    EdTutar->setObjectName(QStringLiteral("EdTutar"));
    f->addRow(QStringLiteral("Adı"), EdAd);
    f->addRow(QStringLiteral("Soyadı"), EdSoyad);
    f->addRow(QStringLiteral("Tutar"), EdTutar);
    bindField(EdAd, QStringLiteral("AD"));
    bindField(EdSoyad, QStringLiteral("SOYAD"));
    bindField(EdTutar, QStringLiteral("TUTAR"));
}

void TypeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    // Selecting all and deleting first makes the typed text replace what the edit held.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}
