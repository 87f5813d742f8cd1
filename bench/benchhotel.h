#pragma once
// What the hotel-size screen benchmarks share: a home made once with kartbasctl (given with --home),
// opened and signed in as the station's first user, and the event loop's longest gap.
//
//   kartbasctl --home DIR init && kartbasctl --home DIR demo-data --reservations N   (once; keep DIR)
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/tfsdm.h"
#include "core/cards/keycardobjects.h"
#include "core/dialogs/scripteddialogs.h"
#include "core/security/login.h"
#include "core/services/services.h"
#include "core/util/programfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

// The folder after "--home", or empty.
inline QString HomeArgument(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--home") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return QString();
}

// The home's data module, loaded as the station loads it, with the first user signed in.
class HotelHome
{
public:
    HotelHome(const QString &home, const char *program) : m_dialogsProvided(m_dialogs)
    {
        if (home.isEmpty()) {
            std::fprintf(stderr, "usage: %s --home DIR (a home made with kartbasctl init and demo-data)\n", program);
            std::exit(2);
        }
        ProgramFolder::setPath(home);
        SetCommandLineParameters({});
        QString error;
        if (!m_dm.Load(&error)) {
            std::fprintf(stderr, "cannot open the home's database: %s\n", qPrintable(error));
            std::exit(1);
        }
        m_dm.DataModuleCreate();
        LoginService login;
        login.prepare();
        if (!login.signIn(QStringLiteral("S"), QString(), QString()).ok) {
            std::fprintf(stderr, "cannot sign in as S\n");
            std::exit(1);
        }
        // The console's view and tables, as the station makes them at its first start (a home fresh
        // from demo-data has none yet).
        EnsureKeyCardObjects();
        QSqlQuery count(m_dm.DB->database());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM RES"));
        count.next();
        std::printf("home %s: %s reservations, signed in as S\n", qPrintable(home),
                    qPrintable(count.value(0).toString()));
    }
    TFSDM *dm() { return &m_dm; }
    // What the station would have shown in message boxes (a benchmark that finds nothing says why).
    QStringList messages() const { return m_dialogs.messages(); }

private:
    ScriptedDialogs m_dialogs;
    ScopedService<UserDialogs> m_dialogsProvided;
    TFSDM m_dm;
};

// The longest time the event loop did not come round, seen by a timer due every millisecond.
class GapWatch
{
public:
    GapWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_since.restart()); });
        m_since.start();
        m_timer.start();
    }
    qint64 longest() const { return qMax(m_longest, m_since.elapsed()); }
    // The benchmark's own set-up (not the station's) is not a gap of the station.
    void forgive() { m_since.restart(); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

inline void idle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}
