// The grid's column layout in an INI-form file (the format: grid/gridlayoutfile.h).
#include "ui/grid/datagrid.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"
#include "core/grid/gridlayoutfile.h"
#include "core/util/inifile.h"

bool DataGrid::saveLayout(IniFile &ini, const QString &viewName) const
{
    // Columns are written in visual order. Each one carries its model index, field name, width and
    // visibility, and the sort, groups and auto-width setting are written with them under
    // viewName.
    GridLayoutFile layout;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        const GridColumn &c = m_shared.columns.at(logical);
        // A hidden section reports a size of 0, so a hidden column keeps the width stored for it.
        const int width = m_table->isColumnHidden(logical) ? c.width : m_header->sectionSize(logical);
        layout.columns.append({c.field.name, logical, width, c.visible});
    }
    layout.sort = m_sort;
    layout.groups = m_groupFields;
    layout.autoWidth = m_autoWidth;
    WriteGridLayout(ini, viewName, layout);
    return true;
}

bool DataGrid::saveLayoutFile(const QString &path, const QString &viewName) const
{
    // The existing file is loaded first, so other sections in it survive. If it cannot be read,
    // nothing is written and false is returned.
    IniFile ini(path);
    if (!ini.load())
        return false;
    saveLayout(ini, viewName);
    return ini.save();
}

bool DataGrid::restoreLayoutFile(const QString &path, const QString &viewName, QString *error)
{
    if (error)
        error->clear();
    IniFile ini(path);
    if (!ini.load()) {
        if (error)
            *error = QStringLiteral("the layout file cannot be read");
        resetLayout();
        return false;
    }
    return restoreLayout(ini, viewName, error);
}

// If the view has no section (Missing), false is returned and the current layout is untouched. A
// Fault resets the layout and reports why. Only Read applies the stored layout.
bool DataGrid::restoreLayout(const IniFile &ini, const QString &viewName, QString *error)
{
    if (error)
        error->clear();
    QStringList fields;
    for (const GridColumn &c : m_shared.columns)
        fields << c.field.name;
    GridLayoutFile layout;
    QString fault;
    switch (ReadGridLayout(ini, viewName, fields, &layout, &fault)) {
    case GridLayoutRead::Missing:
        return false;
    case GridLayoutRead::Fault:
        if (error)
            *error = fault;
        resetLayout();
        return false;
    case GridLayoutRead::Read:
        break;
    }

    // The stored auto-width is taken, or the current one if none is stored. It is read before
    // m_autoWidth is cleared and is applied by setAutoWidth after the widths are set.
    const bool autoWidth = layout.autoWidth.value_or(m_autoWidth);
    // Listed columns first, in their order; the others keep theirs after them.
    m_autoWidth = false;
    int visual = 0;
    for (const GridLayoutColumn &c : layout.columns) {
        // Example: listed columns 3 then 1 put column 3 at visual 0 and column 1 at visual 1. The
        // other columns follow in their previous relative order.
        m_header->moveSection(m_header->visualIndex(c.column), visual++);
        m_shared.columns[c.column].width = c.width;
        m_shared.columns[c.column].visible = c.visible;
    }
    m_groupFields = layout.groups;
    applyGrouping();
    applyColumnsToHeader();
    // The comparison happens before m_sort is overwritten, so sortChanged fires only when the sort
    // differs. groupingChanged always fires.
    const bool sortChangedNow = !(layout.sort == m_sort);
    m_sort = layout.sort;
    updateSortMarks();
    setAutoWidth(autoWidth);
    if (sortChangedNow)
        emit sortChanged(m_sort);
    emit groupingChanged(m_groupFields);
    return true;
}
