#include "standardlist.h"
#include "formrows.h"
#include "formsettings.h"

#include "datamodule/sqlroutines.h"
#include "dataset/tddset.h"
#include "grid/gridlayoutfile.h"
#include "security/userforms.h"
#include "util/inifile.h"

#include <QHash>

namespace {

QString andFilter(const QString &filter, const QString &extra)
{
    if (extra.trimmed().isEmpty())
        return filter;
    return filter.trimmed().isEmpty()
        ? extra
        : QLatin1Char('(') + filter + QStringLiteral(") AND (") + extra + QLatin1Char(')');
}

}   // namespace

bool OpenStandardList(const QString &table, const QString &extraFilter, TDDSet &ds, StandardList *list, QString *error)
{
    QString filter;
    QVector<DesignedListColumn> designed;
    bool moduleColumns = false;
    const QVector<DesignedList> designs = DesignedListsOfTable(table);
    if (!designs.isEmpty()) {
        const DesignedList &d = designs.first();
        list->formName = d.formName;
        list->caption = d.caption;
        ds.eTableName = d.table;
        ds.eOrder = d.order;
        filter = d.filter;
        designed = d.columns;
        moduleColumns = d.withModuleColumns;
    } else {
        // A registry form over the table (the first by name), else a plain list named after the table.
        const QString form = SqlLookup(QStringLiteral("SELECT FORMADI FROM FORMLAR WHERE ETABLENAME=") + SqlQuote(table)
                                       + QStringLiteral(" ORDER BY FORMADI"));
        const FormRows::ListSource source = form.isEmpty() ? FormRows::ListSource() : FormRows::listSource(form);
        list->formName = source.found ? form : table;
        list->caption = source.found
            ? SqlLookup(QStringLiteral("SELECT CAPTION FROM FORMLAR WHERE FORMADI=") + SqlQuote(form))
            : QString();
        if (list->caption.isEmpty())
            list->caption = table;
        ds.eTableName = table;
        ds.eColumns = source.columns;
        ds.eOrder = source.order;
        filter = source.filter;
    }
    ds.eFilter = andFilter(filter, extraFilter);
    if (!ds.Open(error))
        return false;

    QStringList fields;
    for (int i = 0; i < ds.FieldCount(); ++i)
        fields << ds.FieldName(i);
    QHash<QString, QString> captions;
    QStringList shown;
    for (const DesignedListColumn &c : qAsConst(designed)) {
        const int at = ds.FieldIndex(c.field);
        if (at < 0)
            continue;
        shown << ds.FieldName(at);
        captions.insert(ds.FieldName(at).toUpper(), c.caption);
    }
    if (moduleColumns)
        shown << ModulePermissionColumns(fields);
    if (designed.isEmpty())
        shown = fields;

    // The person's column layout decides what is shown and in which order.
    IniFile ini(LayoutFilePath(list->formName));
    GridLayoutFile layout;
    QString fault;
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
    if (list->columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 listesinde gösterilen kolon yok").arg(list->caption);
        return false;
    }
    return true;
}
