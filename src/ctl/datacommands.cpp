// kartbasctl init / demo-data: make the home and its database without the station's window.
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"

#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/tfsdm.h"
#include "core/util/programfolder.h"

#include <QElapsedTimer>
#include <cstdio>

static CtlRegistration initCommand(
    QStringLiteral("init"),
    QStringLiteral(
        "init                         make the home, its database and the demo hotel (as a first start does)"),
    [](CtlContext &ctx) {
        // The creation steps run inside openDataModule, so opening is all init has to do.
        if (!openDataModule())
            return 1;
        say(QStringLiteral("Home: ") + ProgramFolder::path());
        say(QStringLiteral("Hotel: ") + TFSDM::instance()->hotelName);
        // Errors shown during creation fail the command even though the database opened.
        return ctx.dialogs->errorShown() ? 1 : 0;
    });

static CtlRegistration
    demoCommand(QStringLiteral("demo-data"),
                QStringLiteral("demo-data --reservations N  add N reservations with 1-3 guests each"),
                [](CtlContext &ctx) {
                    bool ok = false;
                    const int n = optionValue(ctx.args, QStringLiteral("--reservations")).toInt(&ok);
                    // Zero reservations is accepted; a missing or non-numeric count is a bad
                    // argument, exit 2.
                    if (!ok || n < 0) {
                        std::fprintf(stderr, "kartbasctl: demo-data needs --reservations N (a whole number)\n");
                        return 2;
                    }
                    if (!openDataModule())
                        return 1;
                    // The timer starts after the database is open, so the reported milliseconds
                    // cover only the adding.
                    QElapsedTimer t;
                    t.start();
                    QString error;
                    const int added = AddDemoReservations(*TFSDM::instance()->DB, n, &error);
                    // A negative count means failure, with the reason in error.
                    if (added < 0) {
                        std::fprintf(stderr, "kartbasctl: %s\n", qPrintable(error));
                        return 1;
                    }
                    say(QStringLiteral("Added %1 reservations in %2 ms").arg(added).arg(t.elapsed()));
                    return 0;
                });

#include "core/datamodule/sqlroutines.h"

// The counter name is the first argument; --count N may follow.
static CtlRegistration
    counterCommand(QStringLiteral("counter next"),
                   QStringLiteral("counter next NAME [--count N]  draw numbers from a counter of SAYACLAR (signed in)"),
                   [](CtlContext &ctx) {
                       if (ctx.args.isEmpty()) {
                           std::fprintf(stderr, "kartbasctl: counter next needs a counter name\n");
                           return 2;
                       }
                       const QString name = ctx.args.first();
                       bool ok = true;
                       // Without --count one number is drawn, and --count 3 prints three lines; 0,
                       // negatives and non-numbers are refused with 2.
                       const int count =
                           optionValue(ctx.args, QStringLiteral("--count"), QStringLiteral("1")).toInt(&ok);
                       if (!ok || count < 1) {
                           std::fprintf(stderr, "kartbasctl: --count takes a whole number above 0\n");
                           return 2;
                       }
                       // Numbers drawn carry the user who drew them.
                       if (!signInForCommand(ctx))
                           return 1;
                       // Each number as it is drawn; a counter that cannot be read ends the command (its stand-in
                       // value is no number of the counter).
                       for (int i = 0; i < count; ++i) {
                           bool drawn = false;
                           // Only drawn decides whether the number is printed.
                           const qint64 number = NextCounter(name, nullptr, &drawn);
                           if (!drawn)
                               return 1;
                           // Each number is written and flushed at once, so numbers drawn before a
                           // failing draw are already on standard output when the command ends
                           // with 1.
                           const QByteArray b = QByteArray::number(number) + '\n';
                           std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
                           std::fflush(stdout);
                       }
                       // An error dialog shown during the draws still fails the run after all
                       // numbers are printed.
                       return ctx.dialogs->errorShown() ? 1 : 0;
                   });
