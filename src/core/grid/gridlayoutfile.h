#pragma once
#include "core/grid/gridfilter.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class IniFile;

// The grid's column layout in an INI-form file, one section per view:
//   Version=1
//   ColumnCount=n
//   Column0=FIELD,width,visible    (in the order shown; field names percent-encoded)
//   Sort=FIELD:A;FIELD:D
//   Group=FIELD;FIELD
//   AutoWidth=1
struct GridLayoutColumn {
    QString field;
    int column = -1;   // the list's column (when read)
    int width = 0;
    bool visible = true;
    bool operator==(const GridLayoutColumn &o) const
    {
        return field == o.field && column == o.column && width == o.width && visible == o.visible;
    }
};

struct GridLayoutFile {
    QVector<GridLayoutColumn> columns;   // in the order shown
    GridSortColumns sort;
    QStringList groups;
    std::optional<bool> autoWidth;   // none: the file does not say
    bool operator==(const GridLayoutFile &o) const
    {
        return columns == o.columns && sort == o.sort && groups == o.groups && autoWidth == o.autoWidth;
    }
};

enum class GridLayoutRead { Missing, Read, Fault };

// Reads the view's section for a list whose columns hold "fields" (found without regard to letter
// case). Missing: the file has no such section. Fault, with the reason: an entry is wrong and nothing
// of the section may be applied. Fields the list does not have are left out; names come back as the
// list spells them, a group field once.
GridLayoutRead ReadGridLayout(const IniFile &ini, const QString &view, const QStringList &fields,
                              GridLayoutFile *layout, QString *fault);

// Replaces the view's section (column numbers are not written; the auto-width switch only when set).
void WriteGridLayout(IniFile &ini, const QString &view, const GridLayoutFile &layout);
