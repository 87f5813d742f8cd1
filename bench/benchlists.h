#pragma once
// What the benchmarks of the lists share: showing a widget until its first paint, and a plain
// 100 000-row guest table for forms that need a table of their own.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWidget>

// Sees the first paint of a widget; the caller processes events until then.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *w) : m_widget(w) { w->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_widget && e->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget *m_widget;
};

inline void showUntilPainted(QWidget *top, QWidget *viewport)
{
    PaintWatch watch(viewport);
    top->resize(1000, 600);
    top->show();
    QElapsedTimer t;
    t.start();
    while (!watch.painted && t.elapsed() < 5000)
        QApplication::processEvents();
    // The paint event seen is painted once the event that carried it has been handled.
    QApplication::processEvents();
}

// The table GUESTS with 100 000 rows, a third of them with a card number.
inline bool MakeGuestsTable(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec("CREATE TABLE GUESTS (NO INT, ADI NVARCHAR(30), SOYAD NVARCHAR(30), ODANO NVARCHAR(10), CITARIHI "
                  "DATETIME, "
                  "COUTTARIHI DATETIME, CISAATI DATETIME, TUTAR FLOAT, MKARTNO NVARCHAR(50), NOTLAR NVARCHAR(100))")
        && q.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<100000) "
                  "INSERT INTO GUESTS SELECT x, 'Misafir' || x, 'Soyad' || (x % 977), CAST(100 + x % 400 AS TEXT), "
                  "'2026-03-05 00:00:00', '2026-03-08 00:00:00', '14:00:00', x * 1.25, "
                  "CASE WHEN x % 3 = 0 THEN '5515' || x ELSE NULL END, 'Not ' || x FROM c");
}
