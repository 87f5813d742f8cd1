// Hidden commands for tests that need a second station on the same database.
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"

#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"

#include <QCoreApplication>
#include <cstdio>

// dataset-insert --table T --count N [--text-field F]: inserts N records through a dataset, each
// numbered by the dataset's counter, as a station's list form would.
static CtlRegistration insertCommand(QStringLiteral("dataset-insert"), QString(), [](CtlContext &ctx) {
    const QString table = optionValue(ctx.args, QStringLiteral("--table"));
    bool ok = false;
    const int count = optionValue(ctx.args, QStringLiteral("--count")).toInt(&ok);
    const QString textField = optionValue(ctx.args, QStringLiteral("--text-field"));
    if (table.isEmpty() || !ok || count < 0) {
        std::fprintf(stderr, "kartbasctl: dataset-insert needs --table T --count N\n");
        return 2;
    }
    if (!openDataModule())
        return 1;
    TDDSet ds(TFSDM::instance()->DB);
    ds.eTableName = table;
    ds.eFilter = QStringLiteral("1=0");
    QString error;
    if (!ds.Open(&error)) {
        std::fprintf(stderr, "kartbasctl: %s\n", qPrintable(error));
        return 1;
    }
    const QString tag = QString::number(QCoreApplication::applicationPid());
    for (int i = 0; i < count; ++i) {
        if (!ds.Insert()
            || (!textField.isEmpty() && !ds.SetValue(textField, tag + QLatin1Char('-') + QString::number(i)))
            || !ds.Post()) {
            std::fprintf(stderr, "kartbasctl: record %d: %s\n", i, qPrintable(ds.LastError()));
            return 1;
        }
    }
    std::printf("%d\n", count);
    return ctx.dialogs->errorShown() ? 1 : 0;
});
