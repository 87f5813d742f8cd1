/*
 * Builds a table's list the way its standard form would show it, without any widget.
 * PrepareStandardList picks the source: a designed list first, else a registry form over the
 * table, else the table itself. It sets the dataset's table, columns and order without querying
 * the table. OpenPreparedList then ANDs the filters, opens the dataset and settles which columns
 * appear and under which captions, so Prepare must run first; OpenStandardList chains the two.
 */
#include "core/stdforms/standardlist.h"
#include "core/stdforms/formrows.h"
#include "core/stdforms/formsettings.h"

#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "core/grid/gridlayoutfile.h"
#include "core/security/userforms.h"
#include "core/util/inifile.h"

#include <QHash>
#include <QSet>

namespace {

// Each side is put in parentheses so an OR inside either keeps its meaning: "A=1" and "B=2 OR C=3"
// give "(A=1) AND (B=2 OR C=3)". A blank side yields the other side as given.
QString andFilter(const QString &filter, const QString &extra)
{
    if (extra.trimmed().isEmpty())
        return filter;
    return filter.trimmed().isEmpty()
        ? extra
        : QLatin1Char('(') + filter + QStringLiteral(") AND (") + extra + QLatin1Char(')');
}

}   // namespace

bool PrepareStandardList(const QString &table, TDDSet &ds, StandardList *list)
{
    const QVector<DesignedList> designs = DesignedListsOfTable(table);
    list->designed.clear();
    list->withModuleColumns = false;
    // The first designed list wins; its own table name replaces the one asked for, and its columns
    // are kept for OpenPreparedList.
    if (!designs.isEmpty()) {
        const DesignedList &d = designs.first();
        list->formName = d.formName;
        list->caption = d.caption;
        list->listedByForm = true;
        ds.eTableName = d.table;
        ds.eOrder = d.order;
        list->filter = d.filter;
        list->designed = d.columns;
        list->withModuleColumns = d.withModuleColumns;
        return true;
    }
    // A registry form over the table (the first by name), else a plain list named after the table.
    const QString form = SqlLookup(QStringLiteral("SELECT FORMADI FROM FORMLAR WHERE ETABLENAME=") + SqlQuote(table)
                                   + QStringLiteral(" ORDER BY FORMADI"));
    const FormRows::ListSource source = form.isEmpty() ? FormRows::ListSource() : FormRows::listSource(form);
    // The list takes the registry form's name only when its source was found, else the table's
    // name.
    list->formName = source.found ? form : table;
    list->caption = source.found
        ? SqlLookup(QStringLiteral("SELECT CAPTION FROM FORMLAR WHERE FORMADI=") + SqlQuote(form))
        : QString();
    list->listedByForm = source.found;
    // A caption still empty falls back to the first station form caption for the table, then to
    // the table name.
    if (list->caption.isEmpty()) {
        // The station's own forms over the table.
        const QStringList station = StationFormsListing(table);
        list->caption = station.isEmpty() ? table : station.first();
        list->listedByForm = list->listedByForm || !station.isEmpty();
    }
    ds.eTableName = table;
    ds.eColumns = source.columns;
    ds.eOrder = source.order;
    list->filter = source.filter;
    return true;
}

bool OpenPreparedList(const QString &extraFilter, TDDSet &ds, StandardList *list, QString *error)
{
    // The form's own filter is ANDed with the caller's before opening; on failure the dataset's
    // error is passed on and no columns are filled.
    ds.eFilter = andFilter(list->filter, extraFilter);
    if (!ds.Open(error))
        return false;
    const QVector<DesignedListColumn> designed = list->designed;
    const bool moduleColumns = list->withModuleColumns;

    QStringList fields;
    for (int i = 0; i < ds.FieldCount(); ++i)
        fields << ds.FieldName(i);
    QHash<QString, QString> captions;
    QStringList shown;
    // Designed columns the open dataset lacks are skipped; captions are keyed upper-cased so a
    // layout may spell a field in another case.
    for (const DesignedListColumn &c : qAsConst(designed)) {
        const int at = ds.FieldIndex(c.field);
        if (at < 0)
            continue;
        shown << ds.FieldName(at);
        captions.insert(ds.FieldName(at).toUpper(), c.caption);
    }
    if (moduleColumns)
        shown << ModulePermissionColumns(fields);
    // With no designed columns every dataset field is shown in dataset order, replacing what the
    // line above added.
    if (designed.isEmpty())
        shown = fields;

    // The person's column layout decides what is shown and in which order.
    IniFile ini(LayoutFilePath(list->formName));
    GridLayoutFile layout;
    QString fault;
    // A readable layout with at least one column overrides everything above: only its visible
    // fields are shown, in its order, still captioned from the designed list where one matches.
    if (ini.load() && ReadGridLayout(ini, QStringLiteral("DBG"), fields, &layout, &fault) == GridLayoutRead::Read
        && !layout.columns.isEmpty()) {
        shown.clear();
        for (const GridLayoutColumn &c : qAsConst(layout.columns))
            if (c.visible)
                shown << c.field;
    }
    list->columns.clear();
    for (const QString &f : qAsConst(shown)) {
        const QString caption = captions.value(f.toUpper());
        list->columns.append({f, caption.isEmpty() ? f : caption});
    }
    // No column left, for example when a layout hides every column, is a failure naming the list's
    // caption.
    if (list->columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 listesinde gösterilen kolon yok").arg(list->caption);
        return false;
    }
    return true;
}

bool OpenStandardList(const QString &table, const QString &extraFilter, TDDSet &ds, StandardList *list, QString *error)
{
    return PrepareStandardList(table, ds, list) && OpenPreparedList(extraFilter, ds, list, error);
}

QStringList StationFormsListing(const QString &table)
{
    // The station's class forms and the table or view each lists, by the caption its rights rows use.
    static const char *const forms[][2] = {
        {"LOG", "Log Listesi"},
        {"LOGLISTESI", "Log Listesi"},
        {"CONFIG", "Konfigürasyon Tablosu"},
        {"KAPIKILITODALAR", "Kapı Kilit Oda Tanimlari"},
        {"ANAHTARLOG", "Anahtar Log Kayitlari Listesi"},
        {"USERD", "Yetki Tanımlama"},
        {"FORMLAR", "Form Listesi"},
        {"VWFO_REZKISI", "Korvane Kapı Kart Bas"},
    };
    QStringList out;
    // Fixed tables match case-insensitively, and designed list captions are added after them, so
    // one table can yield several captions.
    for (const auto &f : forms)
        if (table.compare(QLatin1String(f[0]), Qt::CaseInsensitive) == 0)
            out << QString::fromUtf8(f[1]);
    for (const DesignedList &d : DesignedListsOfTable(table))
        out << d.caption;
    return out;
}

bool IsStationSecretTable(const QString &table)
{
    // Settings with their passwords, users and rights, the audit and access logs, stored forms, scripts
    // and menus, private messages and failed sign-ins.
    static const QSet<QString> tables = {
        QStringLiteral("CONFIG"),     QStringLiteral("USER"),    QStringLiteral("USERD"),      QStringLiteral("LOG"),
        QStringLiteral("LOGLISTESI"), QStringLiteral("FORMLAR"), QStringLiteral("FORMDETAY"),  QStringLiteral("ERISIM"),
        QStringLiteral("TDMENU"),     QStringLiteral("MESAJ"),   QStringLiteral("GIRISDENEME")};
    // Compared upper-cased, so "user" and "User" both count.
    return tables.contains(table.toUpper());
}
