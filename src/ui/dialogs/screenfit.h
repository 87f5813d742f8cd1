#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where and how large a window may be on the free area of its screen (without panels).
struct WindowFit {
    QPoint framePos;   // top-left of the window frame (title bar included)
    QSize size;   // the window's own size, without the frame
    QSize minimum;   // its minimum size, lowered when it would not fit
};

// Fits a window of that frame position, size and minimum into the area, given the frame the window
// manager adds: the size shrinks to what fits (the content scrolls or is laid out tighter), and the
// frame is moved so that it lies fully inside, title bar first.
WindowFit FitWindow(const QPoint &framePos, const QSize &size, const QSize &minimum, const QMargins &frame,
                    const QRect &area);

// Fits a top-level window onto an area (by default the free area of its screen). Popups, tool tips
// and maximized or full-screen windows are left alone.
void FitToScreen(QWidget *window);
void FitToArea(QWidget *window, const QRect &area);

// Every window is fitted when it is shown: one application-wide watch, installed once; deleting the
// object returned ends it.
class QObject;
QObject *FitWindowsOnShowing();
