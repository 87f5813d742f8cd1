// Template cases as data files, one folder per case under cases/: the template (CP1254, the only
// file besides those below; its name gives the rules of its extension and name), rows.tsv (the
// detail and master rows, see TableReportRows::fromText), optional answers.txt (one "yes"/"no" a
// line for the questions, "yes" when it runs out), optional conditions.txt (the query form's
// conditions text), and expected.txt: the lines byte for byte (CP1254, CR LF), followed by a line
// "--- dialogs" and what was asked or said when anything was.
#include "testhome.h"

#include "core/reports/templatefiles.h"
#include "core/reports/templateinterpreter.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray runCase(const QString &dir)
{
    QString templateFile;
    for (const QString &name : QDir(dir).entryList(QDir::Files))
        if (name != QLatin1String("rows.tsv") && name != QLatin1String("expected.txt")
            && name != QLatin1String("answers.txt") && name != QLatin1String("conditions.txt"))
            templateFile = name;
    QStringList lines;
    QString error;
    if (!ReadTemplateFile(dir + QLatin1Char('/') + templateFile, &lines, &error))
        return error.toUtf8();
    TableReportRows rows = TableReportRows::fromText(QString::fromUtf8(readBytes(dir + QStringLiteral("/rows.tsv"))));
    QStringList answers =
        QString::fromUtf8(readBytes(dir + QStringLiteral("/answers.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList dialogs;
    TemplateSettings s;
    s.templateName = templateFile;
    s.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    s.userCode = QStringLiteral("S");
    s.programDate = QDate(2026, 3, 5);
    s.now = QDateTime(QDate(2026, 3, 6), QTime(14, 5, 0));
    s.title1 = QStringLiteral("ZELTU DEMO HOTEL");
    s.title2 = QStringLiteral("Merkez Şube");
    s.reportTitle = QStringLiteral("KORVANE");
    s.conditionsText = QString::fromUtf8(readBytes(dir + QStringLiteral("/conditions.txt"))).trimmed();
    s.currencyText = [](double amount) { return QStringLiteral("#%1#").arg(amount); };
    s.askYesNo = [&](const QString &question) {
        dialogs << QStringLiteral("ask: ") + question;
        return answers.isEmpty() || answers.takeFirst().trimmed() != QLatin1String("no");
    };
    s.showInfo = [&](const QString &message) { dialogs << QStringLiteral("info: ") + message; };
    rows.first();
    const TemplateResult result = FillTemplate(lines, &rows, &rows, s);
    QStringList out = result.lines;
    if (result.aborted)
        out << QStringLiteral("--- aborted");
    if (!dialogs.isEmpty())
        out << QStringLiteral("--- dialogs") << dialogs;
    return WindowsTurkishText(out);
}

// Shows the first differing line of two CP1254 texts.
std::string firstDifference(const QByteArray &got, const QByteArray &want)
{
    const QStringList a = FromWindowsTurkish(got).split(QStringLiteral("\r\n"));
    const QStringList b = FromWindowsTurkish(want).split(QStringLiteral("\r\n"));
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = a.value(i, QStringLiteral("<none>")), y = b.value(i, QStringLiteral("<none>"));
        if (x != y)
            return QStringLiteral("line %1\n got: [%2]\nwant: [%3]").arg(i + 1).arg(x, y).toStdString();
    }
    return "same lines, different bytes";
}

TEST(TemplateCases, EachCaseGivesItsExpectedText)
{
    EnsureCoreApplication();
    const QDir cases(QStringLiteral(KARTBAS_REPORT_CASES));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString dir = cases.filePath(name);
        const QByteArray got = runCase(dir);
        if (qEnvironmentVariableIsSet("KARTBAS_WRITE_EXPECTED")) {
            QFile f(dir + QStringLiteral("/expected.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(got);
            continue;
        }
        const QByteArray want = readBytes(dir + QStringLiteral("/expected.txt"));
        EXPECT_EQ(got, want) << firstDifference(got, want);
    }
}

}   // namespace
