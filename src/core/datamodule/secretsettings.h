#pragma once
#include <QString>

// Settings whose value is a secret: the system password, the manual card password, the report and
// design passwords, the FTP and SMS passwords … known by the words of their key
// ("Şifre", "Sifre", "Password", "Parola", "Pwd"). Their values are masked wherever
// statements or audit rows are shown or logged.
bool IsSecretSettingKey(const QString &key);

// The shown form of a secret value: "***", or empty when it is empty (whether one is set is no secret).
QString MaskedSecret(const QString &value);
