// Scripts against the station's data module: statements through ExecSql (a failing one shows the
// error box and the script goes on), datasets read and edited through FieldByName(...).Value,
// Confirm and ShowMessage through the dialogs, and kartbasctl script run.
#include "datamodule/scriptobjects.h"
#include "datamodule/sqlroutines.h"
#include "testhome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataModuleScripts, ReachTheDatabaseThroughTheDataModule)
{
    TestHome home;
    home.dialogs().queueAnswer(true);
    QStringList out;
    DataModuleScriptHost host([&out](const QString &line) { out << line; });
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    const QString source =
        QStringLiteral("var total: Integer;\n"
                       "begin\n"
                       "  FSDM.DB.Execute('CREATE TABLE MASA (NO INTEGER, AD NVARCHAR(20), TUTAR FLOAT)');\n"
                       "  FSDM.DB.Execute('INSERT INTO MASA VALUES (1, ''Çay'', 2.5)');\n"
                       "  FSDM.DB.Execute('INSERT INTO MASA VALUES (2, NULL, 4)');\n"
                       "  FSDM.DB.Execute('INSERT INTO OLMAYAN VALUES (1)');\n"
                       "  FSDM.q2.Close;\n"
                       "  FSDM.q2.SQL := 'SELECT * FROM MASA ORDER BY NO';\n"
                       "  FSDM.q2.Open;\n"
                       "  while not FSDM.q2.Eof do begin\n"
                       "    WriteLn(FSDM.q2.FieldByName('NO').Value, ' ', VarIsNull(FSDM.q2.FieldByName('AD').Value), "
                       "' ', FloatToStr(FSDM.q2.FieldByName('TUTAR').Value));\n"
                       "    FSDM.q2.Next;\n"
                       "  end;\n"
                       "  if Confirm('Silinsin mi?') then FSDM.DB.Execute('DELETE FROM MASA WHERE NO = 1');\n"
                       "  ShowMessage('Bitti');\n"
                       "  WriteLn(FSDM.q2.FieldByName('YOK').Value);\n"
                       "end.\n");
    ASSERT_TRUE(engine.compile(source, &error)) << error.text().toStdString();
    EXPECT_FALSE(engine.run(&error));
    EXPECT_EQ(error.text(), QStringLiteral("16:11: Field 'YOK' not found"));
    EXPECT_EQ(out, (QStringList{QStringLiteral("1 False 2.5"), QStringLiteral("2 True 4")}));
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1) << "the failing statement shows the error box, the script goes on";
    EXPECT_TRUE(errors.first().contains(QStringLiteral("OLMAYAN"))) << errors.first().toStdString();
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Silinsin mi?")});
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{QStringLiteral("Bitti")});
    EXPECT_EQ(SqlLookup(QStringLiteral("SELECT COUNT(*) FROM MASA")), QStringLiteral("1"));
}

TEST(DataModuleScripts, FormRoutinesAreNotAvailableWithoutAForm)
{
    TestHome home;
    DataModuleScriptHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    ASSERT_TRUE(engine.compile(QStringLiteral("begin FCSR('FMusteri', 0); end."), &error));
    EXPECT_FALSE(engine.run(&error));
    EXPECT_EQ(error.text(), QStringLiteral("1:7: FCSR is not available here"));
}

TEST(DataModuleScripts, KartbasctlRunsAFileOrAFormsStoredScript)
{
    QTemporaryDir home;
    ASSERT_EQ(RunCtl({QStringLiteral("--home"), home.path(), QStringLiteral("init")}).exitCode, 0);
    const QString file = home.filePath(QStringLiteral("t.pas"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("var i: Integer;\nbegin\n  for i := 1 to 3 do WriteLn('Oda ', i);\nend.\n");
    f.close();
    CtlResult r =
        RunCtl({QStringLiteral("--home"), home.path(), QStringLiteral("script"), QStringLiteral("run"), file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Oda 1\nOda 2\nOda 3\n"));

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("begin\n  WriteLn(1 div 0);\nend.\n");
    f.close();
    r = RunCtl({QStringLiteral("--home"), home.path(), QStringLiteral("script"), QStringLiteral("run"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("2:13: Division by zero"))) << r.err.toStdString();

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("begin\n  FSDM.DB.Execute('UPDATE FORMLAR SET FSCRIPT=''begin WriteLn(''''stored''''); end.'' WHERE "
            "FORMADI=''FStdDev''');\n"
            "  FSDM.DB.Execute('INSERT INTO FORMLAR (FORMADI, FSCRIPT) VALUES (''FDeneme'', ''begin "
            "WriteLn(''''stored''''); end.'')');\nend.\n");
    f.close();
    r = RunCtl({QStringLiteral("--home"), home.path(), QStringLiteral("script"), QStringLiteral("run"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = RunCtl({QStringLiteral("--home"), home.path(), QStringLiteral("script"), QStringLiteral("run"),
                QStringLiteral("--form"), QStringLiteral("FDeneme")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("stored\n"));
    r = RunCtl({QStringLiteral("--home"), home.path(), QStringLiteral("script"), QStringLiteral("run"),
                QStringLiteral("--form"), QStringLiteral("FYok")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no stored script")));
}
