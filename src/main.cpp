// kartbas: the key-card station.
#include "ui/app/stationapplication.h"
#include "ui/app/stationforms.h"
#include "ui/app/tfmain.h"
#include "ui/app/uiprobe.h"
#include "ui/connection/tfdysec.h"
#include "ui/formscript/formscript.h"
#include "ui/designer/menucommandscript.h"
#include "ui/dialogs/progresswaitdialog.h"
#include "ui/dialogs/qtuserdialogs.h"
#include "ui/translationlist/formtranslation.h"
#include "ui/security/tfyetkitdev.h"
#include "ui/stdforms/listexporter.h"

#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/databaseselection.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/scriptobjects.h"
#include "core/datamodule/tfsdm.h"
#include "core/reports/scriptreports.h"
#include "core/translation/tabletranslator.h"
#include "core/security/login.h"
#include "core/services/services.h"
#include "core/services/translate.h"
#include "core/util/programfolder.h"

#include <QLabel>
#include <QStatusBar>
#include <csignal>
#include <sys/stat.h>
#include <memory>

namespace {
// The start that needs the database selection dialog ends after it.
struct SelectionDialog : DatabaseSelectionDialog {
    void run() override
    {
        TFDYSec dialog;
        dialog.exec();
    }
};
struct ExitProgram : ProgramEnd {
    void endProgram() override { QCoreApplication::exit(1); }
};
// After a database change: the status line.
struct StatusAfterChange : SessionStatusLine {
    void refresh() override { LoginService::ShowSessionStatus(); }
};
// Whoever works at a station started without scripts sees it at all times.
void showScriptsOff(QWidget &console)
{
    auto *bar = console.findChild<QStatusBar *>(QStringLiteral("SBar"));
    if (!bar)
        return;
    auto *label = new QLabel(Translate(QStringLiteral("Betikler kapalı")), bar);
    label->setObjectName(QStringLiteral("SBScriptsOff"));
    bar->addPermanentWidget(label);
    bar->show();
}
}   // namespace

int main(int argc, char **argv)
{
    // The home holds passwords: nothing this program writes is readable by others.
    ::umask(077);
    // A file that may grow no further (ulimit -f) fails the write with an error the program reports,
    // instead of killing it between a key card and the commit that records its key.
    ::signal(SIGXFSZ, SIG_IGN);
    StationApplication app(argc, argv);
    // The capabilities the core asks of the front end live as long as the application; the message boxes
    // come first, so that nothing said during the start is lost.
    Services services;
    QtUserDialogs dialogs;
    services.provideUnowned<UserDialogs>(dialogs);
    QApplication::setApplicationName(QStringLiteral("kartbas"));
    QApplication::setApplicationDisplayName(Run().applicationTitle);
    UiProbe::installFromEnvironment();

    // Our own options first; what remains is the station's command line (a database file, or
    // database, server, login, password).
    QStringList args = app.arguments().mid(1);
    QStringList stationArgs;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--home") && i + 1 < args.size())
            ProgramFolder::setPath(args.at(++i));
        else if (args.at(i) == QLatin1String("--no-scripts"))
            SwitchScriptsOff();   // to repair a stored script that stops the station
        else
            stationArgs << args.at(i);
    }
    SetCommandLineParameters(stationArgs);

    services.provide<DatabaseSelectionDialog>(std::make_shared<SelectionDialog>());
    services.provide<ProgramEnd>(std::make_shared<ExitProgram>());
    services.provide<SessionStatusLine>(std::make_shared<StatusAfterChange>());
    services.provide<ProgressWait>(std::make_shared<ProgressWaitDialog>());
    services.provide<Translator>(std::make_shared<TableTranslator>());
    services.provide<FormTranslation>(std::make_shared<StationFormTranslation>());
    services.provide<ListExporter>(std::make_shared<StationListExporter>());
    services.provide<FileOpener>(std::make_shared<DesktopFileOpener>());
    services.provide<RightsForm>(std::make_shared<RightsFormOpener>());
    // Scripts: FMain is the console, and menu commands run as scripts of their form.
    services.provide<MainWindowScript>(std::make_shared<StationMainWindowScript>());
    services.provide<MenuCommandRunner>(std::make_shared<ScriptMenuCommandRunner>());
    services.provide<ScriptReports>(std::make_shared<StationScriptReports>());

    auto dataModule = std::make_unique<TFSDM>();
    QString error;
    if (!dataModule->Load(&error)) {
        // An empty message: the database selection dialog has already spoken.
        if (!error.isEmpty())
            dialogs.showError(error);
        dataModule.reset();
        return 1;
    }
    dataModule->DataModuleCreate();
    RegisterStationForms();

    int rc = 0;
    {
        TFMain console;
        console.ensureCreated();
        if (ScriptsSwitchedOff())
            showScriptsOff(console);
        QString listenError;
        if (!console.listenForRequests(&listenError))
            Dialogs().showWarning(listenError);
        console.show();
        // A cancelled sign-in ends the program before its event loop starts.
        if (!console.endRequested())
            rc = app.exec();
    }
    dataModule.reset();
    services.withdraw<UserDialogs>();
    return rc;
}
