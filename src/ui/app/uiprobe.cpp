/*
 * Writes a JSON picture of what the program shows to the file named by KARTBAS_UI_PROBE, renewed
 * by a 150 ms timer and again whenever SIGUSR1 arrives. The signal handler only writes one byte
 * into a non-blocking pipe. A QSocketNotifier on the pipe's read end wakes the event loop, which
 * drains the pipe and writes the snapshot, so widgets are only read from the event loop.
 * snapshot() walks each visible top-level window and the visible children belonging to it,
 * gathering windows, named widgets with their content, menu and tool button actions, DataGrid rows
 * in view and the focus widget. writeNow() numbers each snapshot and commits it through QSaveFile,
 * so a reader never sees half a file.
 */
#include "ui/app/uiprobe.h"

#include "ui/grid/datagrid.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Read and write ends of the self-pipe, process-wide; -1 until the first probe creates them, and a
// later probe reuses them instead of making a second pair.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it does nothing but write one byte; the byte's value is never read,
// since onSignal only drains the pipe.
void onUsr1(int)
{
    const char byte = 1;
    // Nothing to do when the pipe is full: a snapshot is coming anyway.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Order is x, y, width, height: QRect(10, 20, 30, 40) gives [10, 20, 30, 40].
QJsonArray rectJson(const QRect &r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

// Only the top-left corner is mapped and the size is kept: a widget at screen (100, 50) with local
// rect (5, 5, 20, 10) gives (105, 55, 20, 10).
QRect globalRect(const QWidget *w, const QRect &local)
{
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

QRect globalRect(const QWidget *w)
{
    return globalRect(w, w->rect());
}

// The named ancestors from the window down, so that equal names in different places can be told apart.
QString pathOf(const QWidget *w)
{
    // Walks from the widget up, prepending, so the result reads window first. Unnamed widgets and
    // Qt-internal "qt_" names are skipped: window "FMain", an unnamed panel, "Cards", then "btnX"
    // gives "FMain/Cards/btnX".
    QStringList names;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(p->objectName());
        // The window's own name is taken before stopping, and the walk ends there, so a dialog's
        // path never includes the window that owns it.
        if (p->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

QString windowTitleOf(const QWidget *w)
{
    const QWidget *top = w->window();
    return top ? top->windowTitle() : QString();
}

// Text and state of the widget kinds a clerk reads; a masked box gives stars, never its text.
void addContent(QJsonObject &o, const QWidget *w)
{
    // The first matching kind wins. QAbstractButton covers push, radio, check and tool buttons
    // alike. Widgets of any other kind get no text or state.
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        o.insert(QStringLiteral("text"), b->text());
        if (b->isCheckable())
            o.insert(QStringLiteral("checked"), b->isChecked());
    } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
        o.insert(QStringLiteral("text"), l->text());
    } else if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
        // Any echo mode but Normal keeps only the length: "abc" becomes "***".
        o.insert(QStringLiteral("text"),
                 e->echoMode() == QLineEdit::Normal ? e->text() : QString(e->text().size(), QLatin1Char('*')));
        o.insert(QStringLiteral("readOnly"), e->isReadOnly());
    } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        o.insert(QStringLiteral("text"), c->currentText());
    } else if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
        o.insert(QStringLiteral("text"), g->title());
        if (g->isCheckable())
            o.insert(QStringLiteral("checked"), g->isChecked());
    } else if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w)) {
        o.insert(QStringLiteral("text"), s->text());
    } else if (const auto *p = qobject_cast<const QPlainTextEdit *>(w)) {
        // Long memo texts are cut to their first 2000 characters.
        o.insert(QStringLiteral("text"), p->toPlainText().left(2000));
    } else if (const auto *t = qobject_cast<const QTabBar *>(w)) {
        // Only the selected tab's caption is given; a bar with no tabs has index -1 and gives an
        // empty text.
        o.insert(QStringLiteral("text"), t->tabText(t->currentIndex()));
    }
}

// The caller passes the rect already in screen coordinates. An action that opens a submenu and has
// no name of its own takes the submenu's object name.
QJsonObject actionJson(const QAction *a, const QRect &globalRect, const QWidget *container)
{
    QString name = a->objectName();
    if (name.isEmpty() && a->menu())
        name = a->menu()->objectName();
    QJsonObject o{{QStringLiteral("objectName"), name},
                  {QStringLiteral("text"), a->text()},
                  {QStringLiteral("container"), pathOf(container)},
                  {QStringLiteral("window"), windowTitleOf(container)},
                  {QStringLiteral("rect"), rectJson(globalRect)},
                  {QStringLiteral("enabled"), a->isEnabled()}};
    if (a->isCheckable())
        o.insert(QStringLiteral("checked"), a->isChecked());
    return o;
}

// Menu bars and menus give each visible, non-separator action with its own geometry. A tool button
// gives only its default action, with the whole button as its rect. Hidden menus are never
// reached, because snapshot skips invisible widgets.
void addMenuActions(QJsonArray &actions, const QWidget *w)
{
    if (const auto *bar = qobject_cast<const QMenuBar *>(w)) {
        for (QAction *a : bar->actions())
            if (a->isVisible() && !a->isSeparator())
                actions.append(actionJson(a, globalRect(bar, bar->actionGeometry(a)), bar));
    } else if (const auto *menu = qobject_cast<const QMenu *>(w)) {
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                actions.append(actionJson(a, globalRect(menu, menu->actionGeometry(a)), menu));
    } else if (const auto *tool = qobject_cast<const QToolButton *>(w)) {
        if (const QAction *a = tool->defaultAction())
            actions.append(actionJson(a, globalRect(tool), tool));
    }
}

// Describes a grid in either of its two modes. In card mode the rows are the cards whose rects
// meet the list's viewport. In table mode it also lists each visible field's column with its rect
// and, when shown, its filter box, and the rows run from the first to the last one in view.
QJsonObject gridJson(const DataGrid *grid)
{
    const QStringList fields = grid->visibleFields();
    const bool cards = grid->viewMode() == GridViewMode::Cards;
    QJsonObject o{{QStringLiteral("objectName"), grid->objectName()},
                  {QStringLiteral("path"), pathOf(grid)},
                  {QStringLiteral("window"), windowTitleOf(grid)},
                  {QStringLiteral("rect"), rectJson(globalRect(grid))},
                  {QStringLiteral("mode"), cards ? QStringLiteral("cards") : QStringLiteral("table")},
                  {QStringLiteral("currentRow"), grid->currentRow()},
                  {QStringLiteral("rowCount"), grid->rowCount()},
                  {QStringLiteral("fields"), QJsonArray::fromStringList(fields)}};
    QJsonArray selected;
    for (int r : grid->selectedRows())
        selected.append(r);
    o.insert(QStringLiteral("selectedRows"), selected);

    // Without a view model the text comes from the grid's own cell for the data row; with one, it
    // is read from the view model at the view row and the grid's column for the field.
    const auto values = [&](int row, const QAbstractItemModel *viewModel, int viewRow) {
        QJsonObject v;
        for (const QString &f : fields) {
            // A grouped table shows its own model; its data rows carry the texts as shown.
            v.insert(
                f, viewModel ? viewModel->index(viewRow, grid->columnOf(f)).data().toString() : grid->cellText(row, f));
        }
        return v;
    };

    QJsonArray rows;
    if (cards) {
        const QListView *view = grid->cardView();
        const QRect area = view->viewport()->rect();
        const QAbstractItemModel *m = view->model();
        // Every model row is tested, but only cards whose rect meets the viewport are kept,
        // clipped to it; the card index serves as both the data row and the view row.
        for (int r = 0; m && r < m->rowCount(); ++r) {
            const QRect vr = view->visualRect(m->index(r, view->modelColumn()));
            if (!vr.intersects(area))
                continue;
            rows.append(
                QJsonObject{{QStringLiteral("row"), r},
                            {QStringLiteral("rect"), rectJson(globalRect(view->viewport(), vr.intersected(area)))},
                            {QStringLiteral("values"), values(r, nullptr, r)}});
        }
        o.insert(QStringLiteral("viewport"), rectJson(globalRect(view->viewport())));
    } else {
        const GridTableView *view = grid->tableView();
        const QWidget *vp = view->viewport();
        const QAbstractItemModel *m = view->model();
        // When the table shows a model other than the grid's own, view rows do not map to data
        // rows, so such rows report -1 as "row" and take their texts from the view model.
        const bool own = m == grid->model();
        QJsonArray columns;
        for (const QString &f : fields) {
            const int c = grid->columnOf(f);
            // The column rect spans the viewport's full height. Clipping it to the viewport leaves
            // a column scrolled out of sight with zero width.
            const QRect cell(view->columnViewportPosition(c), 0, view->columnWidth(c), vp->height());
            QJsonObject col{{QStringLiteral("field"), f},
                            {QStringLiteral("caption"), grid->column(f).field.displayCaption()},
                            {QStringLiteral("rect"), rectJson(globalRect(vp, cell.intersected(vp->rect())))}};
            if (const QLineEdit *filter = grid->header()->filterEditor(c); filter && filter->isVisible()) {
                col.insert(QStringLiteral("filterRect"), rectJson(globalRect(filter)));
                col.insert(QStringLiteral("filterText"), filter->text());
            }
            columns.append(col);
        }
        o.insert(QStringLiteral("columns"), columns);
        o.insert(QStringLiteral("filterRowVisible"), grid->filterRowVisible());
        o.insert(QStringLiteral("editing"), view->isEditing());
        o.insert(QStringLiteral("viewport"), rectJson(globalRect(vp)));
        if (m && m->rowCount() > 0) {
            // rowAt gives -1 where no row is. At the top, that means an empty view, so the walk
            // starts at 0. At the bottom, it means the rows end above the viewport's edge, so the
            // walk ends at the last row: with 5 short rows, last becomes 4. Hidden rows are
            // skipped.
            const int first = qMax(0, view->rowAt(0));
            int last = view->rowAt(vp->height() - 1);
            if (last < 0)
                last = m->rowCount() - 1;
            for (int r = first; r <= last; ++r) {
                if (view->isRowHidden(r))
                    continue;
                const QRect vr(0, view->rowViewportPosition(r), vp->width(), view->rowHeight(r));
                rows.append(QJsonObject{{QStringLiteral("row"), own ? r : -1},
                                        {QStringLiteral("viewRow"), r},
                                        {QStringLiteral("rect"), rectJson(globalRect(vp, vr.intersected(vp->rect())))},
                                        {QStringLiteral("values"), values(r, own ? nullptr : m, r)}});
            }
        }
    }
    o.insert(QStringLiteral("rows"), rows);
    return o;
}
}   // namespace

// No probe when the variable is empty or unset, or before the application exists. The probe is
// parented to the application, so no pointer needs to be kept.
void UiProbe::installFromEnvironment()
{
    const QString path = qEnvironmentVariable("KARTBAS_UI_PROBE");
    if (path.isEmpty() || !QCoreApplication::instance())
        return;
    new UiProbe(path, QCoreApplication::instance());
}

// The timer alone keeps the file fresh; the signal path is added only when the pipe exists.
UiProbe::UiProbe(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(150);
    connect(m_timer, &QTimer::timeout, this, &UiProbe::writeNow);
    m_timer->start();

    // Created once per process. O_NONBLOCK keeps the handler's write from ever waiting and lets
    // the drain loop stop on an empty pipe; O_CLOEXEC keeps the ends from passing into started
    // programs. When pipe2 fails, both ends are reset to -1 and only the timer runs.
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_signalPipe[0] = g_signalPipe[1] = -1;
    if (g_signalPipe[0] >= 0) {
        struct sigaction action = {};
        action.sa_handler = onUsr1;
        sigemptyset(&action.sa_mask);
        // SA_RESTART resumes system calls that the signal interrupts instead of failing them with
        // EINTR.
        action.sa_flags = SA_RESTART;
        // Stays after the probe: a late request while the station ends must not end it by the default action.
        ::sigaction(SIGUSR1, &action, nullptr);
        m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &UiProbe::onSignal);
    }
    // The first snapshot is written at once rather than after the first 150 ms.
    writeNow();
}

// Reads until the pipe is empty, so several signals that arrived together yield one snapshot and
// the notifier does not fire again for bytes already handled.
void UiProbe::onSignal()
{
    char buffer[64];
    while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    writeNow();
}

// Actions and grids are collected before the name check, so unnamed menus, tool buttons and grids
// are still reported; only the widget list needs a name.
QJsonObject UiProbe::snapshot() const
{
    QJsonArray windows, widgets, actions, grids;
    const QWidget *active = QApplication::activeWindow();
    const QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // The X window tells one box from the next one of the same title.
        QJsonObject win{{QStringLiteral("id"), QString::number(top->internalWinId())},
                        {QStringLiteral("title"), top->windowTitle()},
                        {QStringLiteral("class"), QString::fromLatin1(top->metaObject()->className())},
                        {QStringLiteral("objectName"), top->objectName()},
                        {QStringLiteral("rect"), rectJson(globalRect(top))},
                        {QStringLiteral("modal"), top->isModal()},
                        {QStringLiteral("activeModal"), top == modal},
                        {QStringLiteral("active"), top == active}};
        // A message box also gives its message text, which the generic widget pass would not.
        if (const auto *box = qobject_cast<const QMessageBox *>(top))
            win.insert(QStringLiteral("text"), box->text());
        windows.append(win);

        QList<QWidget *> all = top->findChildren<QWidget *>();
        // The window itself is put first, so a named window is listed among the widgets too.
        all.prepend(top);
        for (const QWidget *w : all) {
            // Dialogs parented to this window are walked as windows of their own.
            if (!w->isVisible() || w->window() != top)
                continue;
            addMenuActions(actions, w);
            if (const auto *grid = qobject_cast<const DataGrid *>(w))
                grids.append(gridJson(grid));
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            QJsonObject o{{QStringLiteral("objectName"), name},
                          {QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className())},
                          {QStringLiteral("path"), pathOf(w)},
                          {QStringLiteral("window"), windowTitleOf(w)},
                          {QStringLiteral("rect"), rectJson(globalRect(w))},
                          {QStringLiteral("enabled"), w->isEnabled()}};
            addContent(o, w);
            widgets.append(o);
        }
    }

    QJsonObject focus;
    // An empty object when nothing has focus. Unlike the widget list, the focus widget is reported
    // even when it has no name.
    if (const QWidget *f = QApplication::focusWidget()) {
        focus = QJsonObject{{QStringLiteral("objectName"), f->objectName()},
                            {QStringLiteral("class"), QString::fromLatin1(f->metaObject()->className())},
                            {QStringLiteral("path"), pathOf(f)},
                            {QStringLiteral("window"), windowTitleOf(f)},
                            {QStringLiteral("rect"), rectJson(globalRect(f))}};
        addContent(focus, f);
    }

    // "sequence" lets a reader tell a new snapshot from one it has already read.
    return QJsonObject{
        {QStringLiteral("sequence"), m_sequence}, {QStringLiteral("pid"), QCoreApplication::applicationPid()},
        {QStringLiteral("windows"), windows},     {QStringLiteral("focus"), focus},
        {QStringLiteral("widgets"), widgets},     {QStringLiteral("actions"), actions},
        {QStringLiteral("grids"), grids}};
}

void UiProbe::writeNow()
{
    // The number rises even when the file cannot be opened, so a reader may see gaps.
    ++m_sequence;
    QSaveFile file(m_path);
    // On a failed open nothing is written and the previous snapshot stays in place.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(snapshot()).toJson(QJsonDocument::Compact));
    // The temporary file replaces the target only here, so the target holds either the old or the
    // new snapshot.
    file.commit();
}
