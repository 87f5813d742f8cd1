/*
 * Reads and writes a grid view's column layout in one INI section, using one key format and one
 * percent-encoding of field names for both directions. ReadGridLayout maps the file's names onto
 * the list's current fields by upper-cased name and checks every entry before it reports success.
 * On any fault it clears the layout, so the caller gets either a fully checked layout or nothing.
 * WriteGridLayout empties the section and writes it back in the shape the reader expects.
 */
#include "core/grid/gridlayoutfile.h"

#include "core/util/inifile.h"

#include <QHash>
#include <QSet>
#include <QUrl>

namespace {

// The only version the reader accepts; a section with any other Version value is a fault, not a
// guess.
const char *const kVersion = "1";
// More columns than any list of the station has; a larger count is a damaged file.
constexpr int MaxColumns = 2000;
// Upper bound on a column width; with the lower bound of 1 in ReadGridLayout it rejects zero,
// negative and absurd widths.
constexpr int MaxWidth = 10000;

// Percent-encodes every byte outside the unreserved set, so a field name holding ",", ";" or ":"
// cannot be mistaken for a separator of the Column, Sort or Group entries. For example, "A,B"
// becomes "A%2CB".
QString encodeName(const QString &field)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(field));
}

// Inverse of encodeName; text the writer produced is plain ASCII, so toLatin1 loses nothing.
QString decodeName(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

}   // namespace

// The output layout and fault are reset on entry, so the caller never sees stale values on Missing
// or Fault.
GridLayoutRead ReadGridLayout(const IniFile &ini, const QString &view, const QStringList &fields,
                              GridLayoutFile *layout, QString *fault)
{
    *layout = GridLayoutFile();
    fault->clear();
    if (!ini.sections().contains(view, Qt::CaseInsensitive))
        return GridLayoutRead::Missing;

    // Maps the upper-cased field name to the list's column index; with duplicate names in fields
    // the later index wins, because insert replaces.
    QHash<QString, int> byField;
    for (int i = 0; i < fields.size(); ++i)
        byField.insert(fields.at(i).toUpper(), i);
    // Gives -1 for a name the list does not have, which the loops below skip rather than treat as
    // a fault.
    const auto columnOf = [&](const QString &encoded) { return byField.value(decodeName(encoded).toUpper(), -1); };
    const auto value = [&](const char *key) { return ini.value(view, QLatin1String(key)); };
    // Every fault path goes through here, which also discards any columns or sort entries already
    // appended.
    const auto failed = [&](const QString &why) {
        *fault = why;
        *layout = GridLayoutFile();
        return GridLayoutRead::Fault;
    };

    // Everything is read and checked first; nothing is taken from a section that has a fault.
    bool ok = false;
    // The count is parsed before the version check but judged only after it, so an unknown version
    // is reported as such even when the count is bad too.
    const int count = value("ColumnCount").toInt(&ok);
    if (value("Version") != QLatin1String(kVersion))
        return failed(QStringLiteral("unknown layout version"));
    // A count of 0 is accepted and yields a layout with no columns.
    if (!ok || count < 0 || count > MaxColumns)
        return failed(QStringLiteral("bad column count"));
    QSet<int> seen;
    for (int i = 0; i < count; ++i) {
        // A missing ColumnN key gives an empty string, which splits into one part and fails the
        // size check, so a count larger than the entries present is a fault.
        const QStringList parts = ini.value(view, QStringLiteral("Column%1").arg(i)).split(QLatin1Char(','));
        bool widthOk = false;
        const int width = parts.value(1).toInt(&widthOk);
        // Each entry must be exactly "name,width,flag": "NAME,120,1" passes, while "NAME,0,1",
        // "NAME,120,2" and "NAME,120" fail.
        if (parts.size() != 3 || !widthOk || width < 1 || width > MaxWidth
            || (parts.at(2) != QLatin1String("0") && parts.at(2) != QLatin1String("1")))
            return failed(QStringLiteral("bad column entry %1").arg(i));
        const int column = columnOf(parts.at(0));
        if (column < 0)
            continue;   // a field the list no longer has
        // A field listed twice would give one column two places in the grid, so the whole section
        // is refused.
        if (seen.contains(column))
            return failed(QStringLiteral("column %1 listed twice").arg(parts.at(0)));
        seen.insert(column);
        layout->columns.append({fields.at(column), column, width, parts.at(2) == QLatin1String("1")});
    }
    // Sort entries keep file order, which is their priority. A malformed entry is a fault, an
    // unknown field is dropped, and an empty Sort value gives no entries.
    for (const QString &entry : value("Sort").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() != 2 || (parts.at(1) != QLatin1String("A") && parts.at(1) != QLatin1String("D")))
            return failed(QStringLiteral("bad sort entry"));
        const int column = columnOf(parts.at(0));
        if (column >= 0)
            layout->sort.append({fields.at(column), parts.at(1) == QLatin1String("D")});
    }
    // Group entries have no form to check; a name the list lacks is simply ignored.
    for (const QString &entry : value("Group").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A field groups once, whatever the file repeats (a crafted file could list it thousands of times).
        const int column = columnOf(entry);
        if (column >= 0 && !layout->groups.contains(fields.at(column)))
            layout->groups << fields.at(column);
    }
    // An absent or empty AutoWidth leaves autoWidth unset, which differs from an explicit "0".
    const QString autoWidth = value("AutoWidth");
    if (!autoWidth.isEmpty() && autoWidth != QLatin1String("0") && autoWidth != QLatin1String("1"))
        return failed(QStringLiteral("bad auto-width switch"));
    if (!autoWidth.isEmpty())
        layout->autoWidth = autoWidth == QLatin1String("1");
    return GridLayoutRead::Read;
}

void WriteGridLayout(IniFile &ini, const QString &view, const GridLayoutFile &layout)
{
    // All keys of the section are removed first, so ColumnN keys left from an earlier, longer
    // layout cannot survive.
    for (const QString &key : ini.keys(view))
        ini.removeKey(view, key);
    ini.setValue(view, QStringLiteral("Version"), QLatin1String(kVersion));
    ini.setValue(view, QStringLiteral("ColumnCount"), QString::number(layout.columns.size()));
    for (int v = 0; v < layout.columns.size(); ++v) {
        const GridLayoutColumn &c = layout.columns.at(v);
        ini.setValue(view, QStringLiteral("Column%1").arg(v),
                     encodeName(c.field) + QLatin1Char(',') + QString::number(c.width) + QLatin1Char(',')
                         + (c.visible ? QLatin1Char('1') : QLatin1Char('0')));
    }
    QStringList sort;
    for (const GridSortColumn &s : layout.sort)
        sort << encodeName(s.field) + (s.descending ? QStringLiteral(":D") : QStringLiteral(":A"));
    ini.setValue(view, QStringLiteral("Sort"), sort.join(QLatin1Char(';')));
    QStringList groups;
    for (const QString &g : layout.groups)
        groups << encodeName(g);
    ini.setValue(view, QStringLiteral("Group"), groups.join(QLatin1Char(';')));
    // Because the section was emptied above, an unset switch leaves the key absent, and the reader
    // then reports no value.
    if (layout.autoWidth)
        ini.setValue(view, QStringLiteral("AutoWidth"), *layout.autoWidth ? QStringLiteral("1") : QStringLiteral("0"));
}
