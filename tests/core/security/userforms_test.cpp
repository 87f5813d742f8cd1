#include "testhome.h"

#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/security/userforms.h"

// The user form's branch lookup: a SUBELER without its name column gets it when the form shows.
TEST(UserForms, BranchListGetsItsMissingColumns)
{
    TestHome home;
    home.exec("CREATE TABLE SUBELER2 AS SELECT SUBEID, SUBEKODU FROM SUBELER");
    home.exec("DROP TABLE SUBELER");
    home.exec("ALTER TABLE SUBELER2 RENAME TO SUBELER");
    home.exec("INSERT INTO SUBELER (SUBEID, SUBEKODU) VALUES (2, 'A')");
    QString error;
    EXPECT_TRUE(OpenBranchDataSet(&error)) << error.toStdString();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM pragma_table_info('SUBELER') WHERE name='SUBEADI'"), "1");
    const QVector<LookupChoice> branches = UserLookups::branchChoices();
    ASSERT_EQ(branches.size(), 2);
    EXPECT_EQ(branches.at(0).text, "A ") << "ordered by code; the new name column is empty";
    EXPECT_EQ(UserLookups::branchCode(2), "A");
    EXPECT_EQ(UserLookups::branchCode(QVariant()), "");
}

// A pick from the group list hands back its first field: the code, or the row number where the
// table starts with it; anything else names no group.
TEST(UserForms, PickedGroupCode)
{
    TestHome home;
    home.exec("DELETE FROM [USER]");
    home.exec("INSERT INTO [USER] (USERID, KODU, YGRUBU) VALUES (7, 'RESEPSIYON', 1), (8, 'ALI', 0)");
    const struct {
        const char *key, *code;
    } cases[] = {{"RESEPSIYON", "RESEPSIYON"}, {"7", "RESEPSIYON"}, {"8", ""}, {"ALI", ""}, {"", ""},
                 {"x' OR '1'='1", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(PickedGroupCode(c.key), QString(c.code)) << c.key;
}
