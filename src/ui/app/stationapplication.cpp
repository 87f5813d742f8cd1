#include "ui/app/stationapplication.h"

#include "ui/dialogs/screenfit.h"
#include "core/dialogs/userdialogs.h"
#include "core/util/useractionerror.h"

StationApplication::StationApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // No window of the station opens larger than the screen or with its title bar off it.
    FitWindowsOnShowing();
}

void StationApplication::showError(const QString &message)
{
    Dialogs().showError(message);
}

bool StationApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const UserActionError &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
