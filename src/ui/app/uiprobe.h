#pragma once
#include <QObject>
#include <QString>

class QJsonObject;
class QSocketNotifier;
class QTimer;

// What the station shows, written as JSON for the end-to-end tests that drive it from outside: the
// visible windows, the focus, every visible named widget, the actions of menus and toolbars, and the
// grids with their visible rows. Present only when KARTBAS_UI_PROBE names the file; the snapshot is
// renewed every 150 ms and at once on SIGUSR1, always replaced whole (temporary file and rename).
class UiProbe : public QObject
{
    Q_OBJECT
public:
    // Starts the probe when the environment asks for it; otherwise does nothing.
    static void installFromEnvironment();

    explicit UiProbe(const QString &path, QObject *parent = nullptr);

    void writeNow();
    QJsonObject snapshot() const;

private:
    void onSignal();

    QString m_path;
    QTimer *m_timer = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    qint64 m_sequence = 0;
};
