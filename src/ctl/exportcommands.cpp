// export: a table's list to a file, headless, with the station's exporter (for scheduled exports).
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"
#include "ctl/secretoptions.h"

#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/security/passwords.h"
#include "core/security/rights.h"
#include "core/security/signin.h"
#include "core/stdforms/exportfilter.h"
#include "core/stdforms/listexport.h"
#include "core/stdforms/standardlist.h"

#include <cstdio>

namespace {

int fail(CtlContext &ctx, const QString &message)
{
    ctx.dialogs->showError(message);
    return 1;
}

int exportCommand(CtlContext &ctx)
{
    const QString table = optionValue(ctx.args, QStringLiteral("--table"));
    const QString filter = optionValue(ctx.args, QStringLiteral("--filter"));
    const QString formatName = optionValue(ctx.args, QStringLiteral("--format"));
    const QString out = optionValue(ctx.args, QStringLiteral("--out"));
    ExportFormat format;
    if (table.isEmpty() || out.isEmpty() || !ExportFormatFromName(formatName, &format)) {
        std::fprintf(stderr, "kartbasctl: export needs --table T --format xlsx|csv|html|xml --out FILE\n");
        return 2;
    }
    // The table and the filter come from outside: a plain name, and one condition.
    if (!IsPlainTableName(table))
        return fail(ctx, QStringLiteral("Tablo adı geçersiz: %1").arg(table));
    if (!IsOneCondition(filter))
        return fail(ctx, QStringLiteral("Filtre tek bir koşul olmalıdır: %1").arg(filter));
    if (!signInForCommand(ctx))
        return 1;
    QString error;
    // Rights before anything runs over the table: the forms that list it, and the system password for
    // the station's own tables and for a table no form lists.
    TDDSet ds(TFSDM::instance()->DB);
    StandardList list;
    PrepareStandardList(table, ds, &list);
    QStringList forms = StationFormsListing(table);
    if (list.listedByForm && !forms.contains(list.caption))
        forms.prepend(list.caption);
    for (const QString &identifier : forms + QStringList{table})
        if (!CanList(User().groupCode, identifier))
            return fail(ctx,
                        QStringLiteral("%1 Kodlu Grup veya Kullanıcının %2 Listesini Alma Yetkisi Yok")
                            .arg(User().groupCode, identifier));
    if (!list.listedByForm || IsStationSecretTable(table)) {
        QString secretError;
        const std::optional<QString> systemPassword =
            SecretOption(ctx.args, QStringLiteral("system-password"), "KARTBAS_SYSTEM_PASSWORD", &secretError);
        if (!secretError.isEmpty())
            return fail(ctx, secretError);
        // Nothing given: an empty field, which only an empty system password matches.
        ctx.dialogs->queueAnswer(systemPassword.value_or(QString()));
        if (!AskSystemPassword())
            return 1;
    }
    // The filter names only the list's own columns: read them from an empty list first.
    if (!filter.trimmed().isEmpty()) {
        TDDSet probe(TFSDM::instance()->DB);
        StandardList probeList;
        PrepareStandardList(table, probe, &probeList);
        if (!OpenPreparedList(QStringLiteral("1=0"), probe, &probeList, &error))
            return fail(ctx, error);
        QStringList columns;
        for (int i = 0; i < probe.FieldCount(); ++i)
            columns << probe.FieldName(i);
        probe.Close();
        if (!CheckExportFilter(filter, columns, &error))
            return fail(ctx, error);
    }
    if (!OpenPreparedList(filter, ds, &list, &error))
        return fail(ctx, error);
    DataSetExportSource source(ds, list.columns);
    WorkbookTitle title;
    title.title = list.caption;
    if (!WriteExport(source, format, out, &error, title))
        return fail(ctx, error);
    std::printf("%d\n", ds.RecordCount());
    return ctx.dialogs->errorShown() ? 1 : 0;
}

CtlRegistration exportRegistration(
    QStringLiteral("export"),
    QStringLiteral(
        "export --table T [--filter CONDITION] --format xlsx|csv|html|xml --out FILE [--system-password-file FILE]   "
        "a table's list to a file"),
    exportCommand);

}   // namespace
