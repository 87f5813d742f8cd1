#pragma once
#include "ui/grid/datagrid.h"
#include "testhome.h"

#include <QApplication>
#include <QStandardItemModel>
#include <gtest/gtest.h>
#include <memory>

// Five guests: KNO, ADI, ODANO, CITARIHI, TUTAR, MKARTNO (two with a card number, one blank, one
// null, one a single space).
std::unique_ptr<QStandardItemModel> MakeGuestModel();

// A grid over the model, shown at a fixed size and laid out.
std::unique_ptr<DataGrid> ShowGrid(QAbstractItemModel *model, QSize size = QSize(700, 400));

// Lets posted events (layouts, queued updates) run.
void Settle();

// The centre of a column's header caption, in the header viewport.
QPoint HeaderPoint(DataGrid &grid, const QString &field);

// Saves a picture of a widget under $KARTBAS_SCREENSHOT_DIR (or the current folder).
QString SaveScreenshot(QWidget *widget, const QString &name);

// The peach of rows whose guest has a card.
inline QColor CardRowColour()
{
    return ColorFromWindows(13557503);
}
