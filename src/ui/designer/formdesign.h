#pragma once
#include "ui/stdforms/formservices.h"

#include <QString>

// Re-creates a form's designed controls from its FORMDETAY rows on the record page: each control by
// its stored class name (an unknown class is skipped; a row that fails is shown and the next row
// follows), bound to its field, with its items, geometry, visibility, caption and tab order; then
// every control goes into its stored parent. Returns how many controls were placed.
int LoadFormDesign(TFStdDev &form);

// The Qt widget a stored class name stands for ("TcxDBTextEdit" → a line edit …); empty when the
// class is not one the designer makes.
QString DesignedWidgetKind(const QString &className);

// The station's FormDesignLoader: LoadFormDesign.
class StoredFormDesigns : public FormDesignLoader
{
public:
    int loadDesign(TFStdDev &form) override;
};
