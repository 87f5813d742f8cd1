/*
 * Tests SqlTraceMemo as the SqlTraceView service on a main window. While the window has no memo, a
 * traced statement goes to the status line through the dialogs service. Once a QPlainTextEdit
 * named mmoSQL is the shown window's central widget, each statement goes on top of the memo,
 * stamped with the fixed clock's time, with password values masked. Past 200 lines the memo is
 * emptied first, and while the window is hidden nothing is written anywhere.
 */
#include "core/services/services.h"
#include "ui/app/sqltracememo.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqltrace.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/scripteddialogs.h"
#include "core/util/clock.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

// QApplication keeps a reference to argc, so argc and argv are statics that outlive the
// application. The object is made only when none exists yet.
static void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "kartbas-ui-tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

TEST(SqlTraceMemo, NewestStatementOnTopOfTheMainFormsMemo)
{
    ensureApplication();
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 0)));
    ScopedService<TimeSource> fixedTime(clock);
    ScriptedDialogs dialogs;
    ScopedService<UserDialogs> provided(dialogs);
    // User() is shared by the whole test program, so this level is set back to 0 at the end.
    User().rightsLevel = 9;
    TKorvaneDB db(QStringLiteral("Trace"));

    QMainWindow form;
    ScopedService<SqlTraceView> trace(std::make_shared<SqlTraceMemo>(&form));
    // No memo yet: the status bar.
    SqlWillExecute(db, QStringLiteral("SELECT 1"));
    EXPECT_EQ(dialogs.lastStatus(0).toStdString(), "14:00:00 : SELECT 1");

    auto *memo = new QPlainTextEdit(&form);
    // The trace finds its memo by this object name.
    memo->setObjectName(QStringLiteral("mmoSQL"));
    form.setCentralWidget(memo);
    form.show();
    dialogs.clear();
    SqlWillExecute(db, QStringLiteral("SELECT 2"));
    SqlWillExecute(db, QStringLiteral("UPDATE [USER] SET SIFRESI='X'"));
    // The newest statement comes first, and the SIFRESI value is masked.
    EXPECT_EQ(memo->toPlainText().toStdString(),
              "/* 14:00:00 */ UPDATE [USER] SET SIFRESI='***'\n/* 14:00:00 */ SELECT 2\n");
    EXPECT_TRUE(dialogs.texts("status").isEmpty());

    // More than 200 lines: emptied before the next line.
    for (int i = 0; i < 210; ++i)
        SqlWillExecute(db, QStringLiteral("SELECT %1").arg(i));
    // The 210 lines pass the 200-line limit, so at most 202 blocks remain after the emptying.
    EXPECT_LE(memo->blockCount(), 202);
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("/* 14:00:00 */ SELECT 209\n")));

    // Hidden: nothing written, and nothing to the status bar either.
    form.hide();
    const QString before = memo->toPlainText();
    SqlWillExecute(db, QStringLiteral("SELECT 'hidden'"));
    EXPECT_EQ(memo->toPlainText(), before);
    EXPECT_TRUE(dialogs.texts("status").isEmpty());

    User().rightsLevel = 0;
}
