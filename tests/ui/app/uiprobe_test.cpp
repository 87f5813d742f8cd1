/*
 * Tests UiProbe, which writes a JSON snapshot of the running interface to a file. The first test
 * checks that installation depends on the KARTBAS_UI_PROBE environment variable. It also checks
 * that a snapshot is written at once and that SIGUSR1 brings a new one, seen as a higher sequence
 * number. The second test builds a small window and checks its windows, widgets and focus entries,
 * including the widgets left out and the masked password text. The third checks that a DataGrid's
 * rows, in table and card mode, lie inside the view's viewport with the values shown.
 */
#include "uitest.h"

#include "ui/app/uiprobe.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <csignal>

namespace {
// Returns the first entry of a snapshot list whose objectName equals name, or an empty object when
// none matches, so callers test isEmpty() for absence.
QJsonObject named(const QJsonArray &list, const QString &name)
{
    for (const QJsonValue &v : list)
        if (v.toObject().value(QStringLiteral("objectName")).toString() == name)
            return v.toObject();
    return {};
}

// Snapshot rectangles are four-number arrays read as x, y, width and height, e.g. [10,20,30,40]
// gives QRect(10,20,30,40); a short or missing array gives zeros through toInt's default.
QRect rectOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

// The probe reports rectangles in global screen coordinates, so the expected value maps the
// widget's top-left corner to global and keeps its size.
QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Reads the snapshot's sequence counter; -1 stands for an unreadable file or a missing key and
// compares below any real snapshot, which the test expects to be at least 1.
qint64 sequenceIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("sequence")).toInt(-1);
}
}   // namespace

TEST(UiProbe, RunsOnlyWhenTheEnvironmentNamesAFileAndAnswersSigusr1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe.json"));
    // With the variable unset, installing must create no probe and write no file.
    qunsetenv("KARTBAS_UI_PROBE");
    UiProbe::installFromEnvironment();
    EXPECT_TRUE(qApp->findChildren<UiProbe *>().isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    qputenv("KARTBAS_UI_PROBE", path.toLocal8Bit());
    UiProbe::installFromEnvironment();
    // Unset right after installing so the variable does not stay set for the rest of the run.
    qunsetenv("KARTBAS_UI_PROBE");
    // The probe is looked up among the application object's children, where installFromEnvironment
    // puts it.
    const QList<UiProbe *> probes = qApp->findChildren<UiProbe *>();
    ASSERT_EQ(probes.size(), 1);
    const qint64 first = sequenceIn(path);
    EXPECT_GE(first, 1) << "a snapshot is there at once";
    // Without its timer only the signal can bring the next one.
    probes.first()->findChild<QTimer *>()->stop();
    // The new snapshot is awaited with qWaitFor, which runs the event loop, for up to 2000 ms,
    // rather than read straight after the signal.
    std::raise(SIGUSR1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sequenceIn(path) > first; }, 2000));
    // The probe is a child of qApp and would otherwise outlive this test.
    delete probes.first();
}

TEST(UiProbe, ListsVisibleNamedWidgetsWithTextAndStateNeverAMaskedText)
{
    QTemporaryDir dir;
    QWidget window;
    window.setObjectName(QStringLiteral("Window"));
    window.setWindowTitle(QStringLiteral("Probe"));
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new QWidget(&window);   // unnamed: left out of paths
    auto *panelLayout = new QVBoxLayout(panel);
    auto *secret = new QLineEdit(QStringLiteral("geheim"), panel);
    secret->setObjectName(QStringLiteral("secret"));
    secret->setEchoMode(QLineEdit::Password);
    auto *room = new QLineEdit(QStringLiteral("302"), panel);
    room->setObjectName(QStringLiteral("room"));
    auto *rack = new QCheckBox(QStringLiteral("Rack"), panel);
    rack->setObjectName(QStringLiteral("rack"));
    rack->setChecked(true);
    auto *guest = new QLabel(QStringLiteral("Zeynep"), panel);
    guest->setObjectName(QStringLiteral("guest"));
    guest->setEnabled(false);
    auto *hidden = new QLabel(QStringLiteral("hidden"), panel);
    hidden->setObjectName(QStringLiteral("hidden"));
    hidden->hide();
    // All six widgets go into the panel's layout, the last one without a name, so the checks below
    // can show that unnamed widgets are skipped both in paths and in the listing.
    for (QWidget *w : {static_cast<QWidget *>(secret), static_cast<QWidget *>(room), static_cast<QWidget *>(rack),
                       static_cast<QWidget *>(guest), static_cast<QWidget *>(hidden),
                       static_cast<QWidget *>(new QLabel(QStringLiteral("unnamed"), panel))})
        panelLayout->addWidget(w);
    layout->addWidget(panel);
    // Shown and made active so that visibility, global geometry and focus are real when snapshot()
    // reads them.
    window.show();
    room->setFocus();
    QApplication::setActiveWindow(&window);

    // Built directly on a path; snapshot() is called here by hand, without its timer or a signal.
    UiProbe probe(dir.filePath(QStringLiteral("probe.json")));
    const QJsonObject snap = probe.snapshot();
    const QJsonObject win = named(snap.value(QStringLiteral("windows")).toArray(), QStringLiteral("Window"));
    EXPECT_EQ(win.value(QStringLiteral("title")).toString(), "Probe");
    EXPECT_EQ(rectOf(win.value(QStringLiteral("rect"))), globalRect(&window));

    const QJsonArray widgets = snap.value(QStringLiteral("widgets")).toArray();
    // checked holds -1 when the entry must have no "checked" key; widget gives the expected global
    // rectangle.
    struct Expected {
        const char *name;
        const char *text;
        int checked;   // -1: not checkable
        bool enabled;
        QWidget *widget;
    };
    // The password field must be reported as asterisks, one per character of its text (six here),
    // and never as the text itself.
    for (const Expected &e : {Expected{"secret", "******", -1, true, secret}, Expected{"room", "302", -1, true, room},
                              Expected{"rack", "Rack", 1, true, rack}, Expected{"guest", "Zeynep", -1, false, guest}}) {
        SCOPED_TRACE(e.name);
        const QJsonObject w = named(widgets, QLatin1String(e.name));
        ASSERT_FALSE(w.isEmpty());
        EXPECT_EQ(w.value(QStringLiteral("text")).toString(), QLatin1String(e.text));
        // A missing key maps to -1 and a present one to 0 or 1, so one comparison covers checkable
        // and non-checkable widgets alike.
        EXPECT_EQ(w.contains(QStringLiteral("checked")) ? int(w.value(QStringLiteral("checked")).toBool()) : -1,
                  e.checked);
        EXPECT_EQ(w.value(QStringLiteral("enabled")).toBool(), e.enabled);
        // Paths join the named ancestors with '/'; the unnamed panel between the window and each
        // field is skipped, giving e.g. "Window/room".
        EXPECT_EQ(w.value(QStringLiteral("path")).toString(), QStringLiteral("Window/") + QLatin1String(e.name));
        // The window field holds the top-level window's title, not its objectName.
        EXPECT_EQ(w.value(QStringLiteral("window")).toString(), "Probe");
        EXPECT_EQ(rectOf(w.value(QStringLiteral("rect"))), globalRect(e.widget));
    }
    EXPECT_TRUE(named(widgets, QStringLiteral("hidden")).isEmpty());
    // The whole snapshot is serialised so that one search covers every field for the unnamed
    // label's text and the password.
    const QByteArray text = QJsonDocument(snap).toJson();
    EXPECT_FALSE(text.contains("unnamed"));
    EXPECT_FALSE(text.contains("geheim"));
    EXPECT_EQ(snap.value(QStringLiteral("focus")).toObject().value(QStringLiteral("objectName")).toString(), "room");
}

TEST(UiProbe, GridRowsAndCardsLieInTheViewWithTheirShownValues)
{
    QTemporaryDir dir;
    QStandardItemModel model(4, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("ODANO"), QStringLiteral("ADI")});
    const QStringList names{QStringLiteral("Zeynep"), QStringLiteral("Hans"), QStringLiteral("Ali"),
                            QStringLiteral("Ömer")};
    for (int r = 0; r < 4; ++r) {
        // Row r's first column holds 101 + r, so row 0 shows 101 and row 3 shows 104; the header
        // labels become the keys of each row's values object.
        model.setItem(r, 0, new QStandardItem(QString::number(101 + r)));
        model.setItem(r, 1, new QStandardItem(names.at(r)));
    }
    DataGrid grid;
    grid.setObjectName(QStringLiteral("DBG"));
    grid.setModel(&model);
    grid.resize(700, 500);
    grid.show();
    grid.setCurrentRow(2);
    UiProbe probe(dir.filePath(QStringLiteral("probe.json")));

    for (const GridViewMode mode : {GridViewMode::Table, GridViewMode::Cards}) {
        const bool cards = mode == GridViewMode::Cards;
        SCOPED_TRACE(cards ? "cards" : "table");
        grid.setViewMode(mode);
        // The current row is set again after each mode switch, so currentRow is expected to be 2
        // in both modes.
        grid.setCurrentRow(2);
        // Lets layout events run so the view's geometry is settled before the snapshot.
        QApplication::processEvents();
        const QJsonObject g = named(probe.snapshot().value(QStringLiteral("grids")).toArray(), QStringLiteral("DBG"));
        EXPECT_EQ(g.value(QStringLiteral("mode")).toString(), cards ? "cards" : "table");
        EXPECT_EQ(g.value(QStringLiteral("currentRow")).toInt(), 2);
        const QWidget *viewport = cards ? grid.cardView()->viewport() : grid.tableView()->viewport();
        // The reported viewport is the active view's: the card view's in card mode, the table's
        // otherwise.
        EXPECT_EQ(rectOf(g.value(QStringLiteral("viewport"))), globalRect(viewport));
        const QJsonArray rows = g.value(QStringLiteral("rows")).toArray();
        // All four rows fit in the 700x500 grid, so each one is reported.
        ASSERT_EQ(rows.size(), 4);
        QRect previous;
        for (int r = 0; r < 4; ++r) {
            const QJsonObject row = rows.at(r).toObject();
            const QRect rect = rectOf(row.value(QStringLiteral("rect")));
            EXPECT_EQ(row.value(QStringLiteral("row")).toInt(), r);
            EXPECT_TRUE(globalRect(viewport).contains(rect)) << r;
            // previous starts as a null QRect, which intersects nothing, so row 0 passes and each
            // later row must not overlap the one before.
            EXPECT_FALSE(rect.intersects(previous)) << r;
            previous = rect;
            const QJsonObject values = row.value(QStringLiteral("values")).toObject();
            EXPECT_EQ(values.value(QStringLiteral("ODANO")).toString(), QString::number(101 + r));
            EXPECT_EQ(values.value(QStringLiteral("ADI")).toString(), names.at(r));
            // What the view finds under the rectangle's centre is that row.
            const QAbstractItemView *view = cards ? static_cast<QAbstractItemView *>(grid.cardView())
                                                  : static_cast<QAbstractItemView *>(grid.tableView());
            // indexAt takes viewport coordinates, so the global centre is mapped back into the
            // viewport first.
            EXPECT_EQ(view->indexAt(viewport->mapFromGlobal(rect.center())).row(), r);
        }
    }
}
