#pragma once
#include <QString>

// Signs a user in against the USER table: on an empty table it first makes the group "GENEL" and the
// user "S" without a password ("As the first User Code \"S\" Added!"); then the code must name a user
// (not a group) whose password matches exactly. On success the run-wide user values are set.
// False with the message to show ("Kullanıcı Kodunu Giriniz", "Wrong User Code !",
// "Wrong User Password !"), translated.
// The headless form of LoginService (kartbasctl and tests).
bool SignIn(const QString &userCode, const QString &password, QString *error);

// Whether a user has signed in this run (the run-wide user code is set only by a successful sign-in).
bool IsSignedIn();
// The guard of every card operation, settings form and outside request: false, after the message
// "Önce Sisteme Giriş Yapınız !", while nobody is signed in.
bool RequireSignedIn();
