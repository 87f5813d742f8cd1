// Opening a standard list form that has a stored design (30 controls of every class on its record
// page, bound to the list's fields, two lookups with their own SQL) and a 500-line script bound to its
// events, against the same form without a design, in the same run, each until its first screen of rows
// is painted. The difference is what the design costs the person who opens the form.
#include "benchhome.h"
#include "programservices.h"
#include "benchlists.h"

#include "core/database/tkorvanedb.h"
#include "core/dataset/ddsetmodel.h"
#include "core/datamodule/sqlroutines.h"
#include "core/services/services.h"
#include "ui/designer/formdesign.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"
#include "ui/stdforms/tfstddev.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

BenchHome *g_home = nullptr;
const QString g_plain = QStringLiteral("FGuests"), g_designed = QStringLiteral("FGuestsTasarim");

void exec(const QString &sql)
{
    QSqlQuery q(g_home->dm()->DB->database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(sql));
        std::exit(1);
    }
}

// 30 rows: three of each class the designer makes, in two group boxes, bound to GUESTS' fields.
void storeDesign()
{
    const char *const classes[] = {"TcxLabel",          "TcxDBTextEdit",      "TcxDBDateEdit", "TcxDBMemo",
                                   "TcxDBCheckBox",     "TcxDBRadioGroup",    "TcxDBMaskEdit", "TcxDBComboBox",
                                   "TcxDBCurrencyEdit", "TcxDBLookupComboBox"};
    const char *const fields[] = {"ADI",   "SOYAD",   "CITARIHI", "NOTLAR", "NO",
                                  "ODANO", "MKARTNO", "ODANO",    "TUTAR",  "NO"};
    for (int i = 0; i < 30; ++i) {
        const int c = i % 10;
        const QString name = QStringLiteral("Ctl%1").arg(i);
        const bool lookup = c == 9;
        const QString parent = i < 20 ? QString() : QStringLiteral("Ctl15");   // a radio group holds the last ten
        exec(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, TABLOADI, ALANADI, CLASSNAME, UST, SOL, YUKSEKLIK, "
                            "GENISLIK, GORUNUR, SIRALAMA, SECIMLISTESI, LTABLOSQL, LLISTEALANI, LKEYALANI, OBJEADI, "
                            "PARENT, CAPTION) VALUES (")
             + SqlQuote(g_designed) + QStringLiteral(", 'dsDBG', ")
             + (c == 0 ? QStringLiteral("NULL") : SqlQuote(QLatin1String(fields[c]))) + QStringLiteral(", ")
             + SqlQuote(QLatin1String(classes[c]))
             + QStringLiteral(", %1, %2, 24, 160, 1, %3, ").arg(10 + (i % 15) * 30).arg(i < 15 ? 10 : 200).arg(i + 1)
             + (c == 7 ? QStringLiteral("'Tek\r\nÇift\r\nSüit'") : QStringLiteral("NULL")) + QStringLiteral(", ")
             + (lookup ? QStringLiteral("'SELECT ODANO, ODATIPI FROM ODALAR'") : QStringLiteral("NULL"))
             + (lookup ? QStringLiteral(", 'ODATIPI', 'ODANO', ") : QStringLiteral(", NULL, NULL, ")) + SqlQuote(name)
             + QStringLiteral(", ") + (parent.isEmpty() ? QStringLiteral("NULL") : SqlQuote(parent))
             + QStringLiteral(", ") + SqlQuote(QStringLiteral("Alan %1").arg(i)) + QLatin1Char(')'));
    }
}

// A script of 500 lines: the seven event routines, a click routine bound to a control, and helpers
// of the kind forms carry (string building, loops, case, try).
QString script500()
{
    QStringList lines;
    lines << QStringLiteral("var Sayac: Integer;") << QStringLiteral("    Son: String;");
    int helper = 0;
    while (lines.size() < 440) {
        const QString n = QString::number(helper++);
        lines << QStringLiteral("function Yardimci%1(const s: String; k: Integer): String;").arg(n)
              << QStringLiteral("var i: Integer; t: String;") << QStringLiteral("begin") << QStringLiteral("  t := '';")
              << QStringLiteral("  for i := 1 to k do") << QStringLiteral("    t := t + Copy(s, 1, 2) + IntToStr(i);")
              << QStringLiteral("  case k mod 3 of") << QStringLiteral("    0: t := UpperCase(t);")
              << QStringLiteral("    1: t := LowerCase(t);") << QStringLiteral("  else")
              << QStringLiteral("    t := Trim(t);") << QStringLiteral("  end;") << QStringLiteral("  try")
              << QStringLiteral("    Sayac := Sayac + Length(t);") << QStringLiteral("  except")
              << QStringLiteral("    Sayac := 0;") << QStringLiteral("  end;") << QStringLiteral("  Result := t;")
              << QStringLiteral("end;") << QString();
    }
    for (const char *event : {"onFormBeforeShow", "onFormAfterShow", "onFormBeforeClose", "onRecordBeforePost",
                              "onRecordAfterPost", "onRecordBeforeDelete", "onRecordAfterDelete"})
        lines << QStringLiteral("procedure %1;").arg(QLatin1String(event)) << QStringLiteral("begin")
              << QStringLiteral("  Son := Yardimci0('%1', 3);").arg(QLatin1String(event))
              << QStringLiteral("  Ctl0.Caption := Son;") << QStringLiteral("  Ctl1.Enabled := Sayac >= 0;")
              << QStringLiteral("end;") << QString();
    lines << QStringLiteral("procedure Ctl1Change(Sender: TObject);") << QStringLiteral("begin")
          << QStringLiteral("  inherited;") << QStringLiteral("  Ctl10.Caption := Ctl1.Text;")
          << QStringLiteral("end;");
    while (lines.size() < 500)
        lines << QStringLiteral("// ") + QString::number(lines.size());
    return lines.join(QLatin1Char('\n'));
}

void openForm(benchmark::State *state, const QString &name)
{
    std::unique_ptr<TFStdDev> form(
        TFStdDev::ForTable(QStringLiteral("GUESTS"), QString(), QStringLiteral("Misafirler"), nullptr, name));
    showUntilPainted(form.get(), form->listGrid()->tableView()->viewport());
    if (!state)
        return;
    if (form->listModel()->rowCount() == 0)
        state->SkipWithError("the form shows no rows");
    if (name == g_designed && !form->findChild<QLineEdit *>(QStringLiteral("Ctl1")))
        state->SkipWithError("the design did not load");
    // The show events set the caption label: the script compiled and ran.
    auto *caption = form->findChild<QLabel *>(QStringLiteral("Ctl0"));
    if (name == g_designed && (!caption || !caption->text().startsWith(QLatin1String("ON"))))
        state->SkipWithError("the script did not run");
}

void BM_FormWithoutDesign(benchmark::State &state)
{
    for (auto _ : state)
        openForm(&state, g_plain);
}

void BM_FormWithDesignAndScript(benchmark::State &state)
{
    for (auto _ : state)
        openForm(&state, g_designed);
}

BENCHMARK(BM_FormWithoutDesign)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FormWithDesignAndScript)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    BenchHome home;
    g_home = &home;
    // The station's designer puts the stored controls on the form.
    StoredFormDesigns designs;
    ScopedService<FormDesignLoader> provided(designs);
    if (!MakeGuestsTable(g_home->dm()->DB->database())) {
        std::fprintf(stderr, "cannot make the benchmark table\n");
        return 1;
    }
    // The first openings make the forms' rows (both capped alike); then the design and script go in.
    openForm(nullptr, g_plain);
    openForm(nullptr, g_designed);
    storeDesign();
    exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=") + SqlQuote(script500())
         + QStringLiteral(", SCRIPTEVENTS='Ctl1,OnChange,Ctl1Change' WHERE FORMADI=") + SqlQuote(g_designed));
    std::printf("script: %d lines\n", int(script500().count(QLatin1Char('\n')) + 1));
    RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        const std::string plain = "BM_FormWithoutDesign/min_time:2.000/real_time";
        const std::string designed = "BM_FormWithDesignAndScript/min_time:2.000/real_time";
        const double base = r.time(plain), added = r.time(designed) - base;
        // 50 ms more than the plain form, as a ratio to it.
        r.printRatio("designed form / same form without design", designed, plain, base > 0 ? (base + 50) / base : 0);
        std::printf("ADDED  %-40s %6.1f ms (goal <= 50 ms) %s\n", "30 controls + 500-line script", added,
                    added <= 50 ? "ok" : "OVER GOAL");
    });
    g_home = nullptr;
    return 0;
}
