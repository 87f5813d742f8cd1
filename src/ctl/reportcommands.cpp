// report run: a query report headless, through the same statement builder and template interpreter
// as the station's query form, to a text file or a CUPS queue (for night-audit jobs).
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"
#include "ctl/secretoptions.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/reports/printtemplate.h"
#include "core/reports/querystatement.h"
#include "core/reports/reportrows.h"
#include "core/reports/templatefiles.h"
#include "core/security/passwords.h"
#include "core/security/rights.h"
#include "core/services/translate.h"
#include "core/util/programfolder.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace {

// Checks run in order: arguments, sign-in, the report right, the report password, the file and its
// conditions, the SQL rights, query only. Only after all of them are the template copied, the
// query opened and the output produced.
int reportRun(CtlContext &ctx)
{
    QString file;
    QVector<ReportCondition> conditions;
    const QString out = optionValue(ctx.args, QStringLiteral("--out"));
    const QString printer = optionValue(ctx.args, QStringLiteral("--printer"));
    // --out and --printer were already read by optionValue. Here every other "--" option is taken
    // to carry one value, which is skipped, and the first remaining argument is the report file.
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &arg = ctx.args.at(i);
        if (arg == QLatin1String("--condition") && i + 1 < ctx.args.size()) {
            bool ok = false;
            conditions.append(ParseConditionOption(ctx.args.at(++i), &ok));
            if (!ok)
                return refuse(QStringLiteral("--condition needs FIELD=FROM..TO: ") + ctx.args.at(i), 2);
        } else if (arg.startsWith(QLatin1String("--"))) {
            ++i;   // an option's value
        } else if (file.isEmpty()) {
            file = arg;
        }
    }
    // Exactly one output is allowed. With both given or neither given, the two isEmpty results are
    // equal and the run is refused. For example, "--out a.txt --printer lp" gives false == false.
    if (file.isEmpty() || out.isEmpty() == printer.isEmpty())
        return refuse(QStringLiteral("report run needs FILE and one of --out FILE or --printer NAME"), 2);
    // Signing in comes first because the settings and rights read below come from the database.
    if (!signInForCommand(ctx))
        return 1;

    // A name without a folder is a report of the report folder; one with a folder is used as given.
    const QString name = QFileInfo(file).fileName();
    // "gece.rpr" becomes ProgramFolder's RPR/gece.rpr, while "rapor/gece.rpr" is used as written.
    // In both cases name is only the last component.
    const QString path = file.contains(QLatin1Char('/')) ? file : ProgramFolder::resolve(QStringLiteral("RPR/") + file);
    if (!ProgramFolder::isPlainFileName(name))
        return refuse(QStringLiteral("Rapor dosyası adı geçersiz: ") + file);
    // The list right for the report name is checked only when this parameter reads "1"; its
    // default "0" skips the check.
    if (ReadParam(QStringLiteral("Rapor Tasarım"), QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"),
                  QStringLiteral("0"))
            == QLatin1String("1")
        && !CanList(User().groupCode, name))
        return refuse(name + Translate(QStringLiteral(" raporunu almaya yetkili degilsiniz.")));
    QString secretError;
    const std::optional<QString> reportPassword =
        SecretOption(ctx.args, QStringLiteral("report-password"), "KARTBAS_REPORT_PASSWORD", &secretError);
    // An unreadable password file stops the run; giving no report password at all is not an error
    // at this point.
    if (!secretError.isEmpty())
        return refuse(secretError);
    // Queued only when given: an unused answer must not answer a later question.
    if (reportPassword && !ReadParam(QStringLiteral("Sistem"), QStringLiteral("Raporlama Şifresi")).isEmpty())
        ctx.dialogs->queueAnswer(*reportPassword);
    if (!AskPassword(QStringLiteral("Raporlama Şifresi")))
        return refuse(Translate(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")));

    QueryReportFile report;
    QString error;
    if (!ReadQueryReportFile(path, &report, &error))
        return refuse(error);
    // Conditions name only the fields the report offers.
    const QStringList offered = OfferedFields(report.templateLines);
    // SUBEID is accepted even when the template does not offer it.
    for (const ReportCondition &c : conditions)
        if (!offered.contains(c.field) && c.field != QLatin1String("SUBEID"))
            return refuse(QStringLiteral("Raporda böyle bir koşul alanı yok: ") + c.field);
    QueryReportRequest request;
    request.statement = report.statement;
    request.templateLines = report.templateLines;
    request.conditions = conditions;
    // The statement builder gets the database dialect and its literal and quoting helpers, so the
    // conditions become SQL in the database's own syntax.
    request.sqlServer = TFSDM::instance()->DB->kind() == DatabaseKind::SqlServer;
    request.dateLiteral = [](const QDate &d) { return SqlDate(d); };
    request.programDateLiteral = SqlProgramDate();
    request.quote = &SqlQuote;
    const QueryReportStatement statement = BuildQueryReportStatement(request);
    if (!statement.ok)
        return refuse(statement.error);
    // The rights checks match substrings of the upper-cased SQL. Any statement mentioning FOLYO or
    // DEPISL needs the folio list right, and any mentioning GYR needs the daily management report
    // right.
    const QString upper = statement.sql.toUpper();
    if ((upper.contains(QLatin1String("FOLYO")) || upper.contains(QLatin1String("DEPISL")))
        && !CanList(User().groupCode, QStringLiteral("Folyo Islem Listesi")))
        return refuse(Translate(QStringLiteral("Folyo Islem Listesini Görme Yetkiniz Yok")));
    if (upper.contains(QLatin1String("GYR")) && !CanList(User().groupCode, QStringLiteral("Gunluk Yonetim Raporu")))
        return refuse(Translate(QStringLiteral("Gunluk Yonetim Raporunu Görme Yetkiniz Yok")));
    // From the command line a report only reads.
    if (!statement.isQuery)
        return refuse(QStringLiteral("Komut satırından yalnızca sorgu raporları çalışır"));

    // The template part goes where the text outputs read it.
    const QString tsr = ProgramFolder::ensureFolder(QStringLiteral("Tsr/"));
    QSaveFile copy(tsr + name);
    // tsr.isEmpty() is tested first, so nothing is opened when the Tsr folder is unavailable.
    // QSaveFile replaces Tsr/name only on commit, so a failed write leaves the earlier copy in
    // place.
    if (tsr.isEmpty() || !copy.open(QIODevice::WriteOnly) || copy.write(WindowsTurkishText(statement.templateLines)) < 0
        || !copy.commit())
        return refuse(QStringLiteral("Tsr/") + name + QStringLiteral(": ") + copy.errorString());

    TDDSet query(TFSDM::instance()->DB);
    query.CommandText = statement.sql;
    // The timeout is in the "Raporlar" settings with a default of "300"; a value that is not a
    // number converts to 0.
    query.CommandTimeout =
        ReadParam(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("300")).toInt();
    if (!query.Open(&error))
        return refuse(error);
    DataSetReportRows rows(query);
    // conditionsText lives in shared run state that the template reads while printing. It is
    // cleared before the result is checked, so a failed print does not leave it set for a later
    // run.
    ReportRun().conditionsText = statement.conditionsText;
    // Kind 9 goes with no --out (the printer queue) and kind 3 with --out.
    SetOutputKind(out.isEmpty() ? 9 : 3);
    PrintRequest print;
    print.templateName = name;
    print.master = &rows;
    print.detail = &rows;
    print.printerName = printer;
    // A relative --out is made absolute here, against the current working directory.
    print.outputFile = out.isEmpty() ? QString() : QFileInfo(out).absoluteFilePath();
    const bool printed = PrintTemplate(print, &error);
    ReportRun().conditionsText.clear();
    if (!printed)
        return refuse(error);
    // The number of rows goes to standard output, while messages go to standard error.
    std::printf("%d\n", query.RecordCount());
    return ctx.dialogs->errorShown() ? 1 : 0;
}

CtlRegistration reportRunRegistration(
    QStringLiteral("report run"),
    QStringLiteral("report run FILE [--condition FIELD=FROM..TO]... (--out FILE | --printer NAME) "
                   "[--report-password-file FILE]   a query report to a text file or a printer queue"),
    reportRun);

}   // namespace
