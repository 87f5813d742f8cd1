#pragma once
#include "core/dataset/datasetaudit.h"

#include <QString>

class TDDSet;

// Decides whether a dataset may store a change, at the write itself: rules over whole tables that
// hold whichever form, paste or command makes the change. The data module installs one on its
// connections; a connection without one lets every change through.
class DataSetWriteGuard
{
public:
    virtual ~DataSetWriteGuard() = default;
    // False, with the reason shown to the user in *why, refuses the change before it is written.
    virtual bool allowChange(TDDSet &dataset, AuditKind kind, QString *why) = 0;
};
