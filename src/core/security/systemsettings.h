#pragma once
#include <QString>

// Settings changed outside the parameter form: the system password ("Sistem" / "Sistem Şifresi"),
// the rights switch ("Yetkilendirme" / "Güvenlik Sistemi Devrede") and any setting kartbasctl sets.
// Each change is one transaction with its LOG row in the audit log's form (table CONFIG, the key as
// the record); the value of a password setting is never written there, only masked.

// The value stored for a setting of this program; false when there is no row (nothing is created).
bool ReadStoredSetting(const QString &section, const QString &key, QString *value);

// Stores a setting of this program (a row kept for it) with its LOG row; false with the error.
bool StoreSetting(const QString &section, const QString &key, const QString &value, QString *error);

// Changes the system password: the old one must be the stored one and the new one typed twice
// alike; a rights administrator's task (so that nobody locks the administrators out). False with the
// refusal to show.
bool ChangeSystemPassword(const QString &oldPassword, const QString &newPassword, const QString &repeated,
                          QString *error);

// Switches the rights system on or off; a rights administrator's task. False with the refusal.
bool SetRightsSystemActive(bool on, QString *error);

// What the status line says while the system password is empty (it guards the rights forms, the
// settings and the lock table); empty once one is set.
QString SystemPasswordNotice();
