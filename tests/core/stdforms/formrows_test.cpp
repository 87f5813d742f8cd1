/*
 * Checks FormRows lookups on FORMLAR by form name: whether a form exists, its class name, which
 * falls back to "T" plus the form name when CLASSNAME is NULL, and its list table, filter, columns
 * and order. A name with quotes matches nothing, and on a SQL Server connection the class
 * statement uses that server's syntax.
 */
#include "testhome.h"

#include "core/stdforms/formrows.h"

TEST(FormRows, ClassAndListSourceOfARegistryName)
{
    TestHome home;
    home.exec("INSERT INTO FORMLAR (FORMADI,CLASSNAME,ETABLENAME,EFILTER,ECOLUMNS,EORDER) VALUES "
              "('FOdalar',NULL,'ODALAR','DURUM=1','ODANO,KAT','ODANO'),('FConfig','TFConfig',NULL,NULL,NULL,NULL)");
    EXPECT_TRUE(FormRows::exists("FOdalar"));
    EXPECT_FALSE(FormRows::exists("FYok"));
    EXPECT_FALSE(FormRows::exists("x' OR '1'='1"));
    // FOdalar has a NULL CLASSNAME, so its class is "T" plus the form name.
    EXPECT_EQ(FormRows::classOf("FOdalar"), "TFOdalar");
    EXPECT_EQ(FormRows::classOf("FConfig"), "TFConfig");
    EXPECT_EQ(FormRows::classOf("FYok"), "");
    const FormRows::ListSource s = FormRows::listSource("FOdalar");
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.tableName, "ODALAR");
    EXPECT_EQ(s.filter, "DURUM=1");
    EXPECT_EQ(s.columns, "ODANO,KAT");
    EXPECT_EQ(s.order, "ODANO");
    EXPECT_FALSE(FormRows::listSource("FYok").found);
}

// Once the data module's connection string names the SQLOLEDB provider, the class statement uses
// ISNULL and "+" to join the strings.
TEST(FormRows, SqlServerStatement)
{
    EnsureCoreApplication();
    TFSDM dm;
    dm.DB->ConnectionString =
        "Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial Catalog=X;Data Source=S";
    EXPECT_EQ(FormRows::classStatement("FOdalar"),
              "SELECT ISNULL(CLASSNAME,'T' + FORMADI)  FROM FORMLAR WHERE FORMADI = 'FOdalar'");
}
