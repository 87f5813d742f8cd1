/*
 * Tests the system settings layer: changing the system password, turning the rights system on and
 * off, and reading and storing a setting of any section. SettingsHome signs in PATRON at level 7,
 * using the same code as the database's user code. log() joins the CONFIG audit rows as
 * ISLEM:TABLE:KAYITNO:DEGISIKLIK:ICERIK1, so one string shows every audited change.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/security/rights.h"
#include "core/security/systemsettings.h"

namespace {
struct SettingsHome : TestHome {
    SettingsHome()
    {
        User().userCode = "PATRON";
        User().groupCode = "PATRON";
        User().rightsLevel = 7;
        dm()->DB->eUserCode = "PATRON";
    }
    ~SettingsHome() { User() = UserValues(); }
    QString log()
    {
        return scalar("SELECT group_concat(ISLEM || ':' || [TABLE] || ':' || KAYITNO || ':' || DEGISIKLIK || ':' || "
                      "ICERIK1, '|') FROM LOG WHERE [TABLE]='CONFIG'");
    }
};
}   // namespace

// The system password is changed with the old one and the new one twice; the audit row says it
// changed and never holds the value. Only a rights administrator changes it.
TEST(SystemSettings, SystemPasswordChange)
{
    SettingsHome home;
    const QString key = QString::fromUtf8("Sistem Şifresi");
    // A new database has no system password, so a notice is returned.
    EXPECT_FALSE(SystemPasswordNotice().isEmpty()) << "empty on a new database";
    // Cases run in order and share state: each expects the password stored by the last successful
    // case.
    const struct {
        int level;
        const char *old, *fresh, *repeated;
        const char *refusal;   // empty: changed
    } cases[] = {
        {1, "", "GIZLI", "GIZLI", "Yetki Seviyeniz 4 ten büyük olmalıdır"},
        {7, "", "GIZLI", "GIZLİ", "Yeni şifre ile tekrarı aynı değil"},
        {7, "", "GIZLI", "GIZLI", ""},
        {7, "YANLIS", "YENI1", "YENI1", "Eski sistem şifresi yanlış"},
        {5, "GIZLI", "YENI1", "YENI1", ""},
    };
    QString expected;
    for (const auto &c : cases) {
        // Level 1 is refused, while level 5 is enough for the last case to change the password.
        User().rightsLevel = c.level;
        QString error;
        const bool changed =
            ChangeSystemPassword(c.old, QString::fromUtf8(c.fresh), QString::fromUtf8(c.repeated), &error);
        EXPECT_EQ(changed, *c.refusal == 0) << c.fresh << " " << error.toStdString();
        EXPECT_EQ(error, QString::fromUtf8(c.refusal));
        if (changed)
            expected = QString::fromUtf8(c.fresh);
        EXPECT_EQ(ReadParam("Sistem", key, QString()), expected) << "read through the cache";
    }
    // Both changes update the one CONFIG row instead of adding another.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Sistem' AND KEYNAME='" + key + "'"), "1");
    const QString log = home.log();
    EXPECT_EQ(log.count("YENILE:CONFIG:" + key + ":BP : VALUESTR:"), 2) << log.toStdString();
    // The first change, from an empty value, is logged as '->***'; the second, from a set value,
    // as '***->***'.
    EXPECT_TRUE(log.contains("VALUESTR:->*** /")) << log.toStdString();
    EXPECT_TRUE(log.contains("VALUESTR:***->*** /")) << log.toStdString();
    for (const char *secret : {"GIZLI", "YENI1"})
        EXPECT_FALSE(log.contains(secret)) << log.toStdString();
    // Once a password is set, the notice is empty.
    EXPECT_TRUE(SystemPasswordNotice().isEmpty());
}

// The rights switch is stored with its audit row; below level 5 it stays as it is.
TEST(SystemSettings, RightsSwitch)
{
    SettingsHome home;
    // The rights system is off on a new database.
    EXPECT_FALSE(RightsSystemActive());
    QString error;
    ASSERT_TRUE(SetRightsSystemActive(true, &error)) << error.toStdString();
    EXPECT_TRUE(RightsSystemActive()) << "the cached value went with the write";
    EXPECT_TRUE(home.log().contains(QString::fromUtf8("Güvenlik Sistemi Devrede:BP : VALUESTR:0->1 /")))
        << home.log().toStdString();
    // At level 4 the switch refuses to go off and stays on.
    User().rightsLevel = 4;
    EXPECT_FALSE(SetRightsSystemActive(false, &error));
    EXPECT_TRUE(RightsSystemActive());

    // A setting of any kind, read without making a row.
    QString value;
    // An unknown key reads as false and creates no CONFIG row.
    EXPECT_FALSE(ReadStoredSetting("KapiKart", "Yok Boyle Bir Ayar", &value));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Yok Boyle Bir Ayar'"), "0");
    ASSERT_TRUE(StoreSetting("KapiKart", "Kart Baslangic Indexi", "31", &error));
    EXPECT_TRUE(ReadStoredSetting("KapiKart", "Kart Baslangic Indexi", &value));
    EXPECT_EQ(value, "31");
    // A 201-character value is refused, and the stored 31 stays.
    EXPECT_FALSE(StoreSetting("KapiKart", "Kart Baslangic Indexi", QString(201, 'x'), &error));
    EXPECT_EQ(ReadParam("KapiKart", "Kart Baslangic Indexi"), "31");
}
