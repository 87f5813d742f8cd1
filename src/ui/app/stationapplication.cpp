#include "stationapplication.h"

#include "dialogs/userdialogs.h"
#include "util/useractionerror.h"

StationApplication::StationApplication(int &argc, char **argv) : QApplication(argc, argv) {}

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
