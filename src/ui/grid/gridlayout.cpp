// The grid's column layout in an INI-form file, one section per view:
//   Version=1
//   ColumnCount=n
//   Column0=FIELD,width,visible    (in the order shown; field names percent-encoded)
//   Sort=FIELD:A;FIELD:D
//   Group=FIELD;FIELD
//   AutoWidth=1
#include "datagrid.h"
#include "gridheader.h"
#include "gridtableview.h"
#include "util/inifile.h"

#include <QSet>
#include <QUrl>

namespace {

const char *const kVersion = "1";

QString encodeName(const QString &field)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(field));
}

QString decodeName(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

struct ParsedLayout {
    struct Column {
        int logical;
        int width;
        bool visible;
    };
    QVector<Column> columns;
    GridSortColumns sort;
    QStringList groups;
    bool autoWidth = true;
};

} // namespace

bool DataGrid::saveLayout(IniFile &ini, const QString &viewName) const
{
    for (const QString &key : ini.keys(viewName))
        ini.removeKey(viewName, key);
    ini.setValue(viewName, QStringLiteral("Version"), QLatin1String(kVersion));
    ini.setValue(viewName, QStringLiteral("ColumnCount"), QString::number(m_header->count()));
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        const GridColumn &c = m_shared.columns.at(logical);
        const int width = m_table->isColumnHidden(logical) ? c.width : m_header->sectionSize(logical);
        ini.setValue(viewName, QStringLiteral("Column%1").arg(v),
                     encodeName(c.field.name) + QLatin1Char(',') + QString::number(width) + QLatin1Char(',')
                         + (c.visible ? QLatin1Char('1') : QLatin1Char('0')));
    }
    QStringList sort;
    for (const GridSortColumn &s : m_sort)
        sort << encodeName(s.field) + (s.descending ? QStringLiteral(":D") : QStringLiteral(":A"));
    ini.setValue(viewName, QStringLiteral("Sort"), sort.join(QLatin1Char(';')));
    QStringList groups;
    for (const QString &g : m_groupFields)
        groups << encodeName(g);
    ini.setValue(viewName, QStringLiteral("Group"), groups.join(QLatin1Char(';')));
    ini.setValue(viewName, QStringLiteral("AutoWidth"), m_autoWidth ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
}

bool DataGrid::saveLayoutFile(const QString &path, const QString &viewName) const
{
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

bool DataGrid::restoreLayout(const IniFile &ini, const QString &viewName, QString *error)
{
    if (error)
        error->clear();
    if (!ini.sections().contains(viewName, Qt::CaseInsensitive))
        return false;

    // Everything is read and checked first; nothing is applied from a section that has a fault.
    ParsedLayout layout;
    QString fault;
    auto value = [&](const char *key) { return ini.value(viewName, QLatin1String(key)); };
    bool ok = false;
    const int count = value("ColumnCount").toInt(&ok);
    if (value("Version") != QLatin1String(kVersion))
        fault = QStringLiteral("unknown layout version");
    else if (!ok || count < 0 || count > 2000)
        fault = QStringLiteral("bad column count");
    QSet<int> seen;
    for (int i = 0; fault.isEmpty() && i < count; ++i) {
        const QStringList parts = ini.value(viewName, QStringLiteral("Column%1").arg(i)).split(QLatin1Char(','));
        bool widthOk = false;
        const int width = parts.value(1).toInt(&widthOk);
        if (parts.size() != 3 || !widthOk || width < 1 || width > 10000
            || (parts.at(2) != QLatin1String("0") && parts.at(2) != QLatin1String("1"))) {
            fault = QStringLiteral("bad column entry %1").arg(i);
            break;
        }
        const int logical = columnOf(decodeName(parts.at(0)));
        if (logical < 0)
            continue;   // a field the list no longer has
        if (seen.contains(logical)) {
            fault = QStringLiteral("column %1 listed twice").arg(parts.at(0));
            break;
        }
        seen.insert(logical);
        layout.columns.append({logical, width, parts.at(2) == QLatin1String("1")});
    }
    const QString sortText = value("Sort");
    for (const QString &entry : sortText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!fault.isEmpty())
            break;
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() != 2 || (parts.at(1) != QLatin1String("A") && parts.at(1) != QLatin1String("D"))) {
            fault = QStringLiteral("bad sort entry");
            break;
        }
        const int logical = columnOf(decodeName(parts.at(0)));
        if (logical >= 0)
            layout.sort.append({m_shared.columns.at(logical).field.name, parts.at(1) == QLatin1String("D")});
    }
    for (const QString &entry : value("Group").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A field groups once, whatever the file repeats (a crafted file could list it thousands of times).
        const int logical = columnOf(decodeName(entry));
        if (logical >= 0 && !layout.groups.contains(m_shared.columns.at(logical).field.name))
            layout.groups << m_shared.columns.at(logical).field.name;
    }
    const QString autoWidth = value("AutoWidth");
    if (fault.isEmpty() && !autoWidth.isEmpty() && autoWidth != QLatin1String("0") && autoWidth != QLatin1String("1"))
        fault = QStringLiteral("bad auto-width switch");
    layout.autoWidth = autoWidth.isEmpty() ? m_autoWidth : autoWidth == QLatin1String("1");

    if (!fault.isEmpty()) {
        if (error)
            *error = fault;
        resetLayout();
        return false;
    }

    // Listed columns first, in their order; the others keep theirs after them.
    m_autoWidth = false;
    int visual = 0;
    for (const ParsedLayout::Column &c : layout.columns) {
        m_header->moveSection(m_header->visualIndex(c.logical), visual++);
        m_shared.columns[c.logical].width = c.width;
        m_shared.columns[c.logical].visible = c.visible;
    }
    m_groupFields = layout.groups;
    applyGrouping();
    applyColumnsToHeader();
    const bool sortChangedNow = !(layout.sort == m_sort);
    m_sort = layout.sort;
    updateSortMarks();
    setAutoWidth(layout.autoWidth);
    if (sortChangedNow)
        emit sortChanged(m_sort);
    emit groupingChanged(m_groupFields);
    return true;
}
