#pragma once
#include <QApplication>

// The station's application object: an error raised by a user action (UserActionError, or any
// other exception escaping an event handler) is shown in an error box and the program goes on.
class StationApplication : public QApplication
{
public:
    StationApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The default error display.
    static void showError(const QString &message);
};
