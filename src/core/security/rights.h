#pragma once
#include <QString>
#include <QVariant>

// Per-form rights: a USERD row for the rights code and form identifier decides; without a row the
// rights level decides by fixed thresholds. Values are quoted in every statement.

bool CanList(const QString &code, const QString &form);
bool CanEdit(const QString &code, const QString &form);
bool CanSelect(const QString &code, const QString &form);
// Adds the identifier to "Users.Cfg" while "Form Adı Kaydet Modu" is "1".
void RecordFormName(const QString &form);

// True when the rights system ("Güvenlik Sistemi Devrede") is on.
bool RightsSystemActive();

// The nine rights of a form (or of its menu) for the signed-in rights code.
struct FormRights {
    bool liste = true, ekle = true, yenile = true, sil = true, sec = true, cogalt = true, yazdir = true, rapor = true,
         detay = true;
    bool fromRow = false;   // a USERD row decided (otherwise the level thresholds, or the system is off)

    // Menu items by position: 0 LISTE, 1 EKLE, 2 YENILE, 3 SIL, 4 SEC, 5 COGALT, 6 YAZDIR, 7 RAPOR,
    // 8 DETAY, every later item RAPOR.
    bool menuItem(int index) const;
};

// The rights of the standard list form's actions for a form identifier: the USERD row of the rights
// code when there is one, else the level thresholds; everything granted while the rights system is off.
FormRights ActionRights(const QString &code, const QString &form, int level);
// The rights of the form's menu (row of form + " MENU"); without a row every item needs level 2.
FormRights MenuRights(const QString &code, const QString &form, int level);

// Why a top-level menu item is disabled by the menu's rights, for its tooltip; empty while it is
// enabled. Names the rights row that closes it, or the rights level the item needs.
QString MenuItemRefusalReason(const FormRights &menuRights, int index, const QString &code, const QString &form,
                              int level);

// The menu designer stores menus that every user sees: it is guarded like the form list opened on a
// row (the edit or select right on "Form Listesi" while the rights system is on). Shows the refusal.
bool MenuDesignAllowed(const QString &code);

// A stored right: 1 or -1 is granted; 0 and empty are not.
bool RightGranted(const QVariant &value);

// Whether a simple dialog's save button (and its data controls) are enabled: with per-dialog rights
// ("Sipmle Formlar" / "Yetkilendirme") and the rights system on, the USERD row's EKLE for the dialog's
// caption decides, without a row a level above 0; otherwise always.
bool SimpleDialogSaveAllowed(const QString &code, const QString &caption, int level);

// The central data module's user rows: a new row starts at level 7; before a user row is deleted
// the user is asked, and the user's rights rows go first. False (with the translated error
// "İşlem iptal Edildi") when the user declines, or with the refusal when the signed-in user may not
// change rights rows.
int NewUserRightsLevel();
bool BeforeUserDelete(const QString &userCode, QString *error);
// The question before a user row goes with its rights; false with "İşlem iptal Edildi" when declined.
bool ConfirmUserDelete(QString *error);
