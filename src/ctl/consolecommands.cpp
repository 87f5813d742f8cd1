// kartbasctl show-reservation: asks the running station of the home to show a reservation.
#include "ctl/ctlcommands.h"

#include "core/console/reservationrequests.h"
#include "core/util/programfolder.h"

#include <cstdio>

static CtlRegistration showReservationCommand(
    QStringLiteral("show-reservation"),
    QStringLiteral("show-reservation N            ask the running station to show reservation N"), [](CtlContext &ctx) {
        if (ctx.args.size() != 1) {
            std::fprintf(stderr, "kartbasctl: show-reservation needs one reservation number\n");
            return 2;
        }
        qint64 number = 0, deadline = 0;
        // One number: a second one would pass for the request's deadline.
        if (!ParseReservationRequest("SHOW " + ctx.args.first().toUtf8(), &number, &deadline) || deadline != 0) {
            std::fprintf(stderr, "kartbasctl: '%s' is not a reservation number\n", qPrintable(ctx.args.first()));
            return 2;
        }
        QString reply;
        const bool ok = SendReservationRequest(ProgramFolder::path(), QString::number(number), &reply);
        std::printf("%s\n", qPrintable(reply));
        return ok ? 0 : 1;
    });
