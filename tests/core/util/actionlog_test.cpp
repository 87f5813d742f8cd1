/*
 * Tests WriteActionLog. Twenty lines written to KartOku.log end up as keys of section "Liste" in
 * Actions/KartOku.log, each key a date and time followed by a two-digit number from 10 to 98 in
 * parentheses. A '/' in a log name turns into '.', and a name climbing out with ".." never creates
 * a file above the home.
 */
#include "testhome.h"

#include "core/util/actionlog.h"
#include "core/util/inifile.h"

#include <QFileInfo>
#include <QRegularExpression>

TEST(ActionLog, KeysCarryDateTimeAndARandomNumber)
{
    TestHome home;
    for (int i = 0; i < 20; ++i)
        WriteActionLog("KartOku.log", QStringLiteral("Kart No: %1").arg(i));
    WriteActionLog(home.path() + "SQL05/03/2026", "statement");
    IniFile log(home.file("Actions/KartOku.log"));
    ASSERT_TRUE(log.load());
    const QStringList keys = log.keys("Liste");
    EXPECT_EQ(keys.size(), 20) << "every line of one second is kept, apart by the random number";
    const QRegularExpression form("^05\\.03\\.2026 14:00:00 \\((\\d\\d)\\)$");
    for (const QString &k : keys) {
        const auto m = form.match(k);
        ASSERT_TRUE(m.hasMatch()) << k.toStdString();
        EXPECT_GE(m.captured(1).toInt(), 10);
        EXPECT_LE(m.captured(1).toInt(), 98);
    }
    EXPECT_TRUE(QFileInfo(home.path() + "Actions/SQL05.03.2026").isFile()) << "'/' in the name becomes '.'";
    WriteActionLog("../../escape", "x");
    EXPECT_FALSE(QFileInfo(home.path() + "../escape").exists());
}
