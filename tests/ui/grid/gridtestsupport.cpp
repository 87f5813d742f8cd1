/*
 * Provides what the grid tests share: a gtest global environment that creates the one QApplication
 * before any test and destroys it after all, a five-row guest model, a helper that shows a grid
 * over a model, event settling, the centre of a header section, and screenshots. SetUp sets the
 * platform and font before any widget exists, so every later helper works on real widgets.
 */
#include "gridtestsupport.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QDate>
#include <QDir>
#include <QFont>

namespace {

// The test program's application: real widgets on the offscreen platform with a fixed font, so
// pictures and sizes are the same on every machine.
class GridApplication : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The platform is read when QApplication is constructed, so it is set first. A value
        // already in the environment is kept, so a run can choose another platform.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_ui_grid";
        static char *argv[] = {name, nullptr};
        // argc and argv are static because QApplication keeps references to them for its lifetime.
        m_app.reset(new QApplication(argc, argv));
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registering during static initialisation puts the environment in place before main runs the
// tests; gtest takes ownership of the object.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new GridApplication);

}   // namespace

std::unique_ptr<QStandardItemModel> MakeGuestModel()
{
    auto model = std::make_unique<QStandardItemModel>(0, 6);
    model->setHorizontalHeaderLabels({"KNO", "ADI", "ODANO", "CITARIHI", "TUTAR", "MKARTNO"});
    struct Row {
        int kno;
        const char *name;
        int room;
        QDate arrival;
        double amount;
        // A QVariant, so that a row can hold no value at all.
        QVariant card;
    } rows[] = {
        {1, "Ahmet Yılmaz", 101, QDate(2026, 3, 1), 150.5, "12345678"},
        {2, "Ayşe Kaya", 101, QDate(2026, 3, 2), 99.5, ""},
        {3, "Mehmet Demir", 102, QDate(2026, 3, 3), 200.0, QVariant()},
        {4, "Fatma Şahin", 103, QDate(2026, 3, 4), 50.0, " "},
        {5, "Ali Çelik", 102, QDate(2026, 3, 5), 0.0, "87654321"},
    };
    for (const Row &r : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : {QVariant(r.kno), QVariant(QString::fromUtf8(r.name)), QVariant(r.room),
                                  QVariant(r.arrival), QVariant(r.amount), r.card}) {
            auto *item = new QStandardItem;
            // An invalid QVariant, as in the third row's card, leaves the item without display
            // data. That cell reads as null, not as the empty or single-space strings of other
            // rows.
            if (v.isValid())
                item->setData(v, Qt::DisplayRole);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

std::unique_ptr<DataGrid> ShowGrid(QAbstractItemModel *model, QSize size)
{
    auto grid = std::make_unique<DataGrid>();
    grid->setModel(model);
    grid->resize(size);
    grid->show();
    Settle();
    return grid;
}

void Settle()
{
    // Three passes, so that events posted while earlier ones are handled also get to run.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QPoint HeaderPoint(DataGrid &grid, const QString &field)
{
    GridHeader *h = grid.header();
    const int logical = grid.columnOf(field);
    // Half the section size past its viewport position gives the caption's horizontal centre; half
    // the viewport height gives the vertical middle.
    return QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->viewport()->height() / 2);
}

QString SaveScreenshot(QWidget *widget, const QString &name)
{
    QString dir = qEnvironmentVariable("KARTBAS_SCREENSHOT_DIR");
    // Without KARTBAS_SCREENSHOT_DIR the picture goes to the current folder; mkpath creates the
    // folder and any missing parents.
    if (dir.isEmpty())
        dir = QDir::currentPath();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name);
    widget->grab().save(path);
    return path;
}
