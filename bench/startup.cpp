// Start-up of the station until the console's guest list is painted, on a demo hotel with 50 000
// reservations against one with 100, in one run after one untimed start of each. The list reads its
// rows as it scrolls, so the size of the hotel should barely matter.
#include "core/services/services.h"
#include "benchhome.h"
#include "programservices.h"

#include "ui/app/stationforms.h"
#include "ui/app/tfmain.h"
#include "core/datamodule/embeddeddatabase.h"
#include "ui/grid/datagrid.h"
#include "core/security/login.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {
struct Hotel {
    QTemporaryDir dir;
    explicit Hotel(int reservations)
    {
        ProgramFolder::setPath(dir.path());
        SetCommandLineParameters({});
        TFSDM dm;
        QString error;
        if (!dm.Load(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(1);
        }
        dm.DataModuleCreate();
        AddDemoReservations(*dm.DB, qMax(0, reservations - 30), &error);
    }
};

std::unique_ptr<Hotel> g_small, g_large;
ScriptedDialogs g_dialogs;

// One start of the station on a hotel, to the painted first screen of its guest list; empty or the
// reason it failed.
QString startOnce(Hotel &hotel)
{
    ProgramFolder::setPath(hotel.dir.path());
    TFSDM dm;
    QString error;
    if (!dm.Load(&error))
        return error;
    dm.DataModuleCreate();
    TFMain console;
    console.signIn = []() {
        LoginService login;
        login.prepare();
        return login.signIn(QStringLiteral("S"), QString(), QString()).ok;
    };
    console.ensureCreated();
    console.show();
    QCoreApplication::processEvents();
    // The first screen of rows, painted.
    const QPixmap shot = console.listGrid()->grab();
    benchmark::DoNotOptimize(shot.width());
    if (!console.listGrid()->model() || console.listGrid()->model()->rowCount() == 0)
        return QStringLiteral("the guest list is empty");
    return QString();
}

void startStation(benchmark::State &state, Hotel &hotel)
{
    for (auto _ : state) {
        const QString error = startOnce(hotel);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}

void BM_StartSmallHotel(benchmark::State &state)
{
    startStation(state, *g_small);
}
void BM_StartLargeHotel(benchmark::State &state)
{
    startStation(state, *g_large);
}
}   // namespace

BENCHMARK(BM_StartSmallHotel)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartLargeHotel)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramServices services(g_dialogs);
    RegisterStationForms();
    g_small.reset(new Hotel(100));
    g_large.reset(new Hotel(50000));
    // The process's one-time costs (fonts, styles, the first connection) are paid before either
    // hotel is timed, so neither size carries them.
    for (Hotel *hotel : {g_small.get(), g_large.get()}) {
        const QString error = startOnce(*hotel);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    const int rc = RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("start-up 50 000 / 100 reservations", "BM_StartLargeHotel/iterations:5/real_time",
                     "BM_StartSmallHotel/iterations:5/real_time", 1.5);
    });
    g_small.reset();
    g_large.reset();
    return rc;
}
