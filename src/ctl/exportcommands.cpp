// export: a table's list to a file, headless, with the station's exporter (for scheduled exports).
#include "consoledialogs.h"
#include "ctlcommands.h"
#include "secretoptions.h"

#include "datamodule/runvalues.h"
#include "datamodule/sqlroutines.h"
#include "datamodule/tfsdm.h"
#include "dataset/tddset.h"
#include "security/rights.h"
#include "security/signin.h"
#include "stdforms/listexport.h"
#include "stdforms/standardlist.h"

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
    if (!openDataModule())
        return 1;
    if (!ctx.passwordGiven)
        if (const std::optional<QString> typed = PromptSecret(QStringLiteral("Şifre: ")))
            ctx.password = *typed;
    QString error;
    if (!SignIn(ctx.user.toUpper(), ctx.password.toUpper(), &error))
        return fail(ctx, error);
    // The list as its form shows it: its columns, captions and conditions.
    TDDSet ds(TFSDM::instance()->DB);
    StandardList list;
    if (!OpenStandardList(table, filter, ds, &list, &error))
        return fail(ctx, error);
    // Both the form and the table must be listable for the signed-in rights code.
    for (const QString &identifier : {list.caption, table})
        if (!CanList(User().groupCode, identifier))
            return fail(ctx,
                        QStringLiteral("%1 Kodlu Grup veya Kullanıcının %2 Listesini Alma Yetkisi Yok")
                            .arg(User().groupCode, identifier));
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
        "export --table T [--filter SQLFILTER] --format xlsx|csv|html|xml --out FILE   a table's list to a file"),
    exportCommand);

}   // namespace
