#pragma once
#include <QtGlobal>

class TDDSet;

// The kinds of change a dataset stores.
enum class AuditKind { Insert, Edit, Delete };

// Records a change a dataset has stored (the audit log). The data module installs one on its
// connections; a connection without one records nothing.
class DataSetAudit
{
public:
    virtual ~DataSetAudit() = default;
    // Before the change is stored: false refuses it (stored scripts and designs need the system
    // password), after the refusal was shown.
    virtual bool mayStore(TDDSet &dataset, AuditKind kind)
    {
        Q_UNUSED(dataset);
        Q_UNUSED(kind);
        return true;
    }
    virtual void recordChange(TDDSet &dataset, AuditKind kind) = 0;
};
