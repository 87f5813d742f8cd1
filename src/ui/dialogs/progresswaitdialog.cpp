/*
 * Waits for work done elsewhere by polling a finished() callback every 20 ms in a local event
 * loop, after one immediate check that can return at once. A modal progress dialog with a busy bar
 * (range 0 to 0) appears after ShowAfterMs, and Cancel quits the loop.
 */
#include "ui/dialogs/progresswaitdialog.h"
#include "core/services/translate.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

bool ProgressWaitDialog::wait(const QString &text, const std::function<bool()> &finished)
{
    if (finished())
        return true;
    QProgressDialog dialog(text, Translate(QStringLiteral("İptal")), 0, 0, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ProgressWait"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // A one-day minimum duration keeps QProgressDialog from showing itself, so only the single
    // shot below shows it.
    dialog.setMinimumDuration(24 * 3600 * 1000);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished() || dialog.wasCanceled())
            loop.quit();
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    poll.start();
    // Shown by its own timer: the dialog's automatic showing waits for progress values that never come.
    QTimer::singleShot(ShowAfterMs, &dialog, [&dialog] {
        if (!dialog.wasCanceled())
            dialog.show();
    });
    loop.exec();
    // Work that finished when Cancel came still counts as finished.
    return !dialog.wasCanceled() || finished();
}
