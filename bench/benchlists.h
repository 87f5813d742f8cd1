#pragma once
// What the benchmarks of the lists share: showing a widget until its first paint.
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
