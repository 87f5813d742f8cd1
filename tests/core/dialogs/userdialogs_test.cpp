#include "logcapture.h"
#include "testhome.h"

#include "core/dialogs/userdialogs.h"
#include "core/services/services.h"

// Dialogs nobody provides are a programming error: a debug build stops at an assertion after the
// warning; a release build logs the warning and each message it could not show, and answers "no".
TEST(UserDialogs, NoProviderIsReported)
{
    ScopedService<UserDialogs> none{std::shared_ptr<UserDialogs>()};
#ifdef QT_NO_DEBUG
    LogCapture log;
    Dialogs().showError(QStringLiteral("Kayıt silinemedi"));
    EXPECT_FALSE(Dialogs().askDelete(QStringLiteral("Silinsin mi?")));
    const QStringList warnings = log.warnings("kartbas.services");
    ASSERT_EQ(warnings.size(), 4) << warnings.join('|').toStdString();
    EXPECT_EQ(warnings.at(0), "A provider of UserDialogs is missing: the program must provide it at its start");
    EXPECT_EQ(warnings.at(1), QStringLiteral("error not shown (no dialogs provided): Kayıt silinemedi"));
    EXPECT_EQ(warnings.at(2), warnings.at(0));
    EXPECT_EQ(warnings.at(3), "deletion question answered \"no\" (no dialogs provided): Silinsin mi?");
#else
    EXPECT_DEATH(Dialogs().showError(QStringLiteral("Kayıt silinemedi")),
                 "A provider of UserDialogs is missing.*ASSERT.*A provider of UserDialogs");
#endif
}
