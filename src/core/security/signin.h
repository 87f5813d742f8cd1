#pragma once
#include <QString>

// Signs a user in against the USER table: on an empty table it first makes the group "GENEL" and the
// user "S" without a password ("As the first User Code \"S\" Added!"); then the code must name a user
// (not a group) whose password matches exactly. On success the run-wide user values are set.
// False with the message to show ("Kullanıcı Kodunu Giriniz", "Wrong User Code !",
// "Wrong User Password !"), translated.
// The sign-in form will add the language, access tracking and messages on top of this.
bool SignIn(const QString &userCode, const QString &password, QString *error);
