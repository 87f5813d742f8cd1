#pragma once
// A home with the station's forms and the console, signed in at its first showing as the given user
// (the first user "S" on a new database).
#include "testhome.h"

#include "ui/app/stationforms.h"
#include "ui/app/tfmain.h"
#include "core/datamodule/runvalues.h"
#include "ui/grid/datagrid.h"
#include "core/security/login.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <memory>

struct ConsoleHome : TestHome {
    explicit ConsoleHome(const QString &user = QStringLiteral("S"))
    {
        RegisterStationForms();
        console.reset(new TFMain);
        console->signIn = [user]() {
            LoginService login;
            login.prepare();
            return login.signIn(user, "", "").ok;
        };
        console->endProgram = [this]() { ended = true; };
    }
    ~ConsoleHome()
    {
        console.reset();
        User() = UserValues();
    }
    void showConsole()
    {
        console->ensureCreated();
        console->show();
        QCoreApplication::processEvents();
    }
    int rows() const { return console->listGrid()->model() ? console->listGrid()->model()->rowCount() : 0; }
    std::unique_ptr<TFMain> console;
    bool ended = false;
};
