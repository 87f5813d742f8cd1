#pragma once

class TDDSet;

// The kinds of change a dataset stores.
enum class AuditKind { Insert, Edit, Delete };

// Records a change a dataset has stored (the audit log). The data module installs one on its
// connections; a connection without one records nothing.
class DataSetAudit
{
public:
    virtual ~DataSetAudit() = default;
    virtual void recordChange(TDDSet &dataset, AuditKind kind) = 0;
};
