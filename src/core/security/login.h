#pragma once
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

// The sign-in: checks a user against USER, makes the first group and user on an empty table, sets
// the run-wide user values and the connection's audit label, and tracks the access state in ERISIM.
// The form TFLogin binds its boxes to this.
class LoginService
{
public:
    struct Result {
        bool ok = false;
        QString error;   // the translated message when not ok
        enum class Focus { None, User, Password } focus = Focus::None;
        bool firstUserAdded = false;
        int unreadMessages = 0;   // offered when "Login Yaptığında Mesajları Kontrol Et" is "1"
        int waitSeconds = 0;   // failed sign-ins of the code: not checked, try again after this wait
    };

    // The form's showing: the one-off user table upgrade, access state "P" for the previous user,
    // then the user values are cleared. Returns the previous user code for the user box.
    QString prepare();

    // The languages of the setup database (code, name); empty when it cannot be read.
    QVector<QPair<QString, QString>> languages() const;
    // The stored language of a user (for the language box when the user box is left).
    QString userLanguage(const QString &userCode) const;
    // The current language from the language box ("" and "TURKISH" become "tr").
    static void applyLanguage(const QString &code);

    // Signs in (steps after the "focus in the user box" rule). The boxes hold capitals already.
    Result signIn(const QString &userCode, const QString &password, const QString &languageCode);

    // Records the access state ("P" shown, "A" signed in) of the current user in ERISIM.
    static void TrackAccess(const QString &status);
    // The status line text (panel 1).
    static QString SessionStatusText();
    static void ShowSessionStatus();
};
