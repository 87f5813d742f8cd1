// Translate as the station runs it in an English session (the table translator over the setup
// database, its cache warm) and the read of a form show, each against a bare query of the same rows
// on the same connection.
#include "benchhome.h"
#include "programservices.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/translation/formtranslations.h"
#include "core/translation/tabletranslator.h"

#include <QSqlQuery>
#include <QVariant>

// g_statements is counted by the hook main puts on DBSetup. g_texts holds the 100 source sentences
// in the order they were inserted.
static BenchHome *g_home = nullptr;
static int g_statements = 0;
static QStringList g_texts;

// 100 sentences and a form of 100 components, translated into English.
static void fill()
{
    // All inserts go into the setup database inside one transaction. Each i adds a free sentence
    // keyed by TranslationKey with id i and a form text of FBENCH with id 1000 + i, so the two id
    // ranges never meet.
    QSqlDatabase db = g_home->dm()->DBSetup->database();
    QSqlQuery q(db);
    db.transaction();
    for (int i = 1; i <= 100; ++i) {
        const QString text = QStringLiteral("Türkçe metin numarası %1").arg(i);
        g_texts << text;
        q.exec(QStringLiteral("INSERT INTO LANGSENT VALUES (%1,'','',").arg(i) + SqlQuote(TranslationKey(text))
               + QStringLiteral(")"));
        q.exec(QStringLiteral(
                   "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (%1,'EN','English text %1',0)")
                   .arg(i));
        // Two placeholders: i = 5 gives id 1005, 'Comp5' and 'Metin 5'.
        q.exec(QStringLiteral("INSERT INTO LANGSENT VALUES (%1,'FBENCH','Comp%2','Metin %2')").arg(1000 + i).arg(i));
        q.exec(
            QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (%1,'EN','Text %2',0)")
                .arg(1000 + i)
                .arg(i));
    }
    db.commit();
}

static void BM_BareLookup(benchmark::State &state)
{
    QSqlDatabase db = g_home->dm()->DBSetup->database();
    int i = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.exec(QStringLiteral(
                   "SELECT TRANSLATION FROM LANGSENTD INNER JOIN LANGSENT ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID "
                   "WHERE LANGSENT=")
               + SqlQuote(TranslationKey(g_texts.at(++i % 100))) + QStringLiteral(" AND LANGCODE='EN'"));
        QString v = q.next() ? q.value(0).toString() : QString();
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_BareLookup)->MinTime(0.2)->Repetitions(5);

static void BM_TranslateCacheHit(benchmark::State &state)
{
    // Every sentence is translated once before timing, so each timed call finds its text in the
    // cache.
    for (const QString &t : g_texts)
        Translate(t);
    const int before = g_statements;
    int i = 0;
    for (auto _ : state) {
        QString v = Translate(g_texts.at(++i % 100));
        benchmark::DoNotOptimize(v);
    }
    // These are the setup-database statements run during the timed loop. Anything above zero shows
    // that calls went past the cache.
    state.counters["statements"] = g_statements - before;
}
BENCHMARK(BM_TranslateCacheHit)->MinTime(0.2)->Repetitions(5);

static void BM_BareFormRows(benchmark::State &state)
{
    QSqlDatabase db = g_home->dm()->DBSetup->database();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COMPNAME,LANGSENT,TRANSLATION,CTYPE FROM LANGSENTD INNER JOIN LANGSENT ON "
                              "LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE FORMNAME='FBENCH' AND LANGCODE='EN'"));
        int n = 0;
        // The translation lengths are added up so that every row is actually read.
        while (q.next())
            n += q.value(2).toString().size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BareFormRows)->MinTime(0.2)->Repetitions(5);

static void BM_ReadFormTexts(benchmark::State &state)
{
    QVector<FormTextRow> rows;
    const int before = g_statements;
    int shows = 0;
    for (auto _ : state) {
        ReadFormTexts(QStringLiteral("FBench"), false, QStringLiteral("EN"), rows);
        benchmark::DoNotOptimize(rows.size());
        ++shows;
    }
    // Statements divided by shows: 500 statements over 500 shows gives 1. No shows gives 0.
    state.counters["statements_per_show"] = shows ? double(g_statements - before) / shows : 0;
    state.counters["rows"] = rows.size();
}
BENCHMARK(BM_ReadFormTexts)->MinTime(0.2)->Repetitions(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    BenchHome home;
    g_home = &home;
    // The tables are filled before the translator, the language and the statement hook are set up.
    // The counter starts only with the benchmarks.
    fill();
    TableTranslator translator;
    ScopedService<Translator> provided(translator);
    Translation::setCurrentLanguage(QStringLiteral("EN"));
    home.dm()->DBSetup->OnWillExecute = [](TKorvaneDB &, const QString &) { ++g_statements; };
    return RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        // A cache hit may take at most a twentieth of a bare lookup's time.
        r.printRatio("Translate cache hit / bare lookup", "BM_TranslateCacheHit/min_time:0.200/repeats:5",
                     "BM_BareLookup/min_time:0.200/repeats:5", 0.05);
        const double ns = r.time("BM_TranslateCacheHit/min_time:0.200/repeats:5");
        std::printf("TIME  Translate cache hit                        %.0f ns (goal <= 1000) %s\n", ns,
                    ns <= 1000 ? "ok" : "OVER GOAL");
        r.printRatio("form show read (100 texts) / bare query", "BM_ReadFormTexts/min_time:0.200/repeats:5",
                     "BM_BareFormRows/min_time:0.200/repeats:5", 1.3);
    });
}
