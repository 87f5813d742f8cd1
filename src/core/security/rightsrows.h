#pragma once
#include <QString>

// The bulk changes of the rights forms on USERD. Each runs in one transaction on the main
// connection and says what it did; a rights row always has a code.

struct RightsRowsResult {
    bool ok = true;
    int added = 0;
    int skipped = 0;   // rows that could not be saved (the rest stays)
    QString error;
};

// "Kullanıcıları Ekle" (groups false) / "Grupları Ekle" (groups true): a row with every right for each
// user or group with a code that has no row for the form yet.
RightsRowsResult AddMissingRightsRows(const QString &form, bool groups);

// "Tüm Modülleri Ekle": for each form of Users.Cfg that the group has no row for, a row pre-filled
// by "Hakların Sil haric hepsi TRUE gelsin" and the group's level, and its menu row with every right.
RightsRowsResult AddAllModules(const QString &groupCode, int groupLevel);

// Sets all nine rights of one USERD row (by USERDID).
bool SetAllRights(qint64 userdId, bool granted, QString *error);

class TDDSet;
// Deletes the current row of a user dataset (through the dataset, so it is audited) and its rights
// rows together, after "Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"; false with
// "İşlem iptal Edildi" when declined, or with the database error (then nothing is deleted).
bool DeleteUserWithRights(TDDSet &users, QString *error);

// Opening a form modally as a dialog: CanEdit when a page other than 0 is asked for, CanList otherwise
// (every form opens while the rights system is off).
bool CanOpenAsDialog(const QString &code, const QString &form, int page);
