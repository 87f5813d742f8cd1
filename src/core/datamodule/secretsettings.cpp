/*
 * Recognises secret setting keys by a pattern that may match anywhere in the key, and masks their
 * non-empty values.
 */
#include "core/datamodule/secretsettings.h"

#include <QRegularExpression>

bool IsSecretSettingKey(const QString &key)
{
    // A match anywhere in the key counts, so "FTP Password" and "pwd2" are both secret.
    static const QRegularExpression words(QStringLiteral("[SŞ][Iİı]FRE|PASSWORD|PASSWD|PAROLA|PWD"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::UseUnicodePropertiesOption);
    return words.match(key).hasMatch();
}

QString MaskedSecret(const QString &value)
{
    return value.isEmpty() ? QString() : QStringLiteral("***");
}
