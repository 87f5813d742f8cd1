/*
 * Lets a menu bar show a reason for each item as a tooltip. SetMenuItemReason stores the reason in
 * a dynamic property and also as the item's tooltip and status tip; ShowMenuBarReasons installs a
 * filter object, a child of the bar, that answers the bar's ToolTip events from that property.
 */
#include "ui/stdforms/menutooltips.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QMenuBar>
#include <QToolTip>

namespace {
// The property name shared by the setter and the filter.
const char kReason[] = "menuItemReason";

class MenuBarReasons : public QObject
{
public:
    explicit MenuBarReasons(QMenuBar *bar) : QObject(bar), m_bar(bar)
    {
        // The name lets ShowMenuBarReasons find a filter that is already there, so a second call
        // installs nothing.
        setObjectName(QStringLiteral("MenuBarReasons"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other objects and other event types pass through untouched.
        if (watched != m_bar || event->type() != QEvent::ToolTip)
            return false;
        auto *help = static_cast<QHelpEvent *>(event);
        QAction *item = m_bar->actionAt(help->pos());
        const QString reason = item ? item->property(kReason).toString() : QString();
        // The event is consumed even when there is no reason: any shown tooltip is hidden and the
        // bar's own tooltip handling never runs.
        if (reason.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), reason, m_bar, m_bar->actionGeometry(item));
        }
        return true;
    }

private:
    QMenuBar *m_bar;
};
}   // namespace

void ShowMenuBarReasons(QMenuBar *bar)
{
    if (!bar || bar->findChild<QObject *>(QStringLiteral("MenuBarReasons"), Qt::FindDirectChildrenOnly))
        return;
    bar->installEventFilter(new MenuBarReasons(bar));
}

void SetMenuItemReason(QAction *item, const QString &reason)
{
    if (!item)
        return;
    item->setProperty(kReason, reason);
    item->setToolTip(reason);
    item->setStatusTip(reason);
}
