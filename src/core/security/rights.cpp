/*
 * Per-form rights checks over USERD. A row that matches the rights code and the form identifier
 * decides; without one, the rights level is compared against fixed thresholds. The Can* checks ask
 * the database directly through OpenCheck and close the shared qRapor dataset after each query.
 * ActionRights and MenuRights instead read all nine right columns of a row into a FormRights at
 * once. Several entry points first ask RightsSystemActive; while it is off they grant everything.
 */
#include "core/security/rights.h"
#include "core/security/rightsadmin.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/services/translate.h"

#include <QVariant>

// Accepts a real bool as it is, the trimmed text "true" in any case, or the integers 1 and -1. For
// example "-1" and " TRUE " grant, while "2", "yes" and null do not.
bool RightGranted(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.type() == QVariant::Bool)
        return value.toBool();
    const QString s = value.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok && (n == 1 || n == -1);
}

void RecordFormName(const QString &form)
{
    // The setting defaults to "0", so form names are collected only while it is set to "1".
    if (ReadParam(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0"))
        == QLatin1String("1"))
        AddFormNameToUsersCfg(form);
}

bool RightsSystemActive()
{
    return ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("0"))
        == QLatin1String("1");
}

namespace {
QString rowQuery(const QString &code, const QString &form)
{
    return QStringLiteral("SELECT KODU FROM USERD WHERE KODU = ") + SqlQuote(code) + QStringLiteral(" AND FORM = ")
        + SqlQuote(form);
}

// Steps 1–4 of the checks: the row decides when there is one, otherwise the level.
bool check(const QString &code, const QString &form, const QString &right, int levelNeeded, bool emptyCodeDenied)
{
    // The identifier is recorded before anything else, so it is recorded even when the check then
    // refuses.
    RecordFormName(form);
    TFSDM *dm = TFSDM::instance();
    const bool hasRow = OpenCheck(rowQuery(code, form));
    // OpenCheck leaves its result in qRapor (readRow reads fields from it), so the dataset is
    // closed before the next query.
    if (dm)
        dm->qRapor->Close();
    // Without a row the level decides: listing needs level 1, editing and selecting need 3. So a
    // level 2 user can list a form that has no row but cannot edit it.
    if (!hasRow)
        return User().rightsLevel >= levelNeeded;
    // Only CanList passes emptyCodeDenied, so an empty code is refused listing on a form that has
    // a row, while edit and select still run the column query.
    if (emptyCodeDenied && code.isEmpty())
        return false;
    // Returns a row only when the named column holds 1 or -1, so a 0 or NULL there refuses even
    // though the row exists.
    const bool granted =
        OpenCheck(QStringLiteral("SELECT KODU,FORM,") + right + QStringLiteral(" FROM USERD WHERE KODU = ")
                  + SqlQuote(code) + QStringLiteral(" AND (") + right + QStringLiteral(" = 1 OR ") + right
                  + QStringLiteral(" = -1) AND FORM = ") + SqlQuote(form));
    if (dm)
        dm->qRapor->Close();
    return granted;
}
}   // namespace

bool CanList(const QString &code, const QString &form)
{
    const bool result = check(code, form, QStringLiteral("LISTE"), 1, true);
    ShowStatus(code + QStringLiteral(" İçin ") + form + QStringLiteral(" Formunda Listeleme Yetkisi Kontrol Edildi"),
               0);
    return result;
}

bool CanEdit(const QString &code, const QString &form)
{
    const bool result = check(code, form, QStringLiteral("YENILE"), 3, false);
    ShowStatus(code + QStringLiteral(" İçin ") + form + QStringLiteral(" Formunda Yenileme Yetkisi Kontrol Edildi"), 0);
    return result;
}

bool CanSelect(const QString &code, const QString &form)
{
    return check(code, form, QStringLiteral("SEC"), 3, false);
}

bool FormRights::menuItem(int index) const
{
    switch (index) {
    case 0:
        return liste;
    case 1:
        return ekle;
    case 2:
        return yenile;
    case 3:
        return sil;
    case 4:
        return sec;
    case 5:
        return cogalt;
    case 6:
        return yazdir;
    case 7:
        return rapor;
    case 8:
        return detay;
    default:
        // Positions past 8, and negative ones, fall back to RAPOR, the same column
        // MenuItemRefusalReason names for them.
        return rapor;
    }
}

QString MenuItemRefusalReason(const FormRights &menuRights, int index, const QString &code, const QString &form,
                              int level)
{
    if (menuRights.menuItem(index))
        return QString();
    static const char *const columns[] = {"LISTE",  "EKLE",   "YENILE", "SIL",  "SEC",
                                          "COGALT", "YAZDIR", "RAPOR",  "DETAY"};
    if (menuRights.fromRow)
        return code + Translate(QStringLiteral(" Kodlu Grup veya Kullanıcının ")) + form + QStringLiteral(" Menu ")
            + Translate(QStringLiteral("yetki satırında bu menü kapalı")) + QStringLiteral(" (")
            + QLatin1String(index >= 0 && index <= 8 ? columns[index] : "RAPOR") + QLatin1Char(')');
    // Without a row, the item was closed by MenuRights' level-2 threshold, so the reason quotes
    // the level passed in.
    return Translate(QStringLiteral("Bu menü için yetki seviyesi en az 2 olmalı; yetki seviyeniz "))
        + QString::number(level);
}

bool MenuDesignAllowed(const QString &code)
{
    if (!RightsSystemActive())
        return true;
    const QString formList = QStringLiteral("Form Listesi");
    // Either right on "Form Listesi" is enough. Both go through check, so a USERD row for the code
    // overrides the level 3 threshold.
    if (CanEdit(code, formList) || CanSelect(code, formList))
        return true;
    const QString custom = ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
    ShowInfo(custom.isEmpty() ? code + Translate(QStringLiteral(" Kodlu Grup veya Kullanıcının ")) + formList
                     + Translate(QStringLiteral(" Formunu Açma Yetkisi Yok"))
                              : custom);
    return false;
}

static bool readRow(const QString &code, const QString &form, FormRights *rights)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    const bool found = OpenCheck(QStringLiteral("SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY "
                                                "FROM USERD WHERE KODU = ")
                                 + SqlQuote(code) + QStringLiteral(" AND FORM = ") + SqlQuote(form));
    if (found) {
        TDDSet &q = *dm->qRapor;
        rights->liste = RightGranted(q.FieldByName(QStringLiteral("LISTE")));
        rights->ekle = RightGranted(q.FieldByName(QStringLiteral("EKLE")));
        rights->yenile = RightGranted(q.FieldByName(QStringLiteral("YENILE")));
        rights->sil = RightGranted(q.FieldByName(QStringLiteral("SIL")));
        rights->sec = RightGranted(q.FieldByName(QStringLiteral("SEC")));
        rights->cogalt = RightGranted(q.FieldByName(QStringLiteral("COGALT")));
        rights->yazdir = RightGranted(q.FieldByName(QStringLiteral("YAZDIR")));
        rights->rapor = RightGranted(q.FieldByName(QStringLiteral("RAPOR")));
        rights->detay = RightGranted(q.FieldByName(QStringLiteral("DETAY")));
        // fromRow is set only here; it makes MenuItemRefusalReason name the row instead of the
        // level.
        rights->fromRow = true;
    }
    dm->qRapor->Close();
    return found;
}

FormRights ActionRights(const QString &code, const QString &form, int level)
{
    FormRights r;
    // readRow fills r and returns true when a row exists; otherwise the thresholds below overwrite
    // every default. For example, level 2 grants LISTE, EKLE, SEC, COGALT, YAZDIR, RAPOR and
    // DETAY, but not YENILE (needs 3) or SIL (needs 4).
    if (!RightsSystemActive() || readRow(code, form, &r))
        return r;
    r.liste = level >= 1;
    r.ekle = level >= 2;
    r.yenile = level >= 3;
    r.sil = level >= 4;
    r.sec = level >= 2;
    r.cogalt = level >= 2;
    r.yazdir = level >= 2;
    r.rapor = level >= 2;
    r.detay = level >= 2;
    return r;
}

FormRights MenuRights(const QString &code, const QString &form, int level)
{
    FormRights r;
    // The menu's rights live in their own row, keyed by the form identifier plus " MENU".
    if (!RightsSystemActive() || readRow(code, form + QStringLiteral(" MENU"), &r))
        return r;
    const bool allowed = level >= 2;
    r.liste = r.ekle = r.yenile = r.sil = r.sec = r.cogalt = r.yazdir = r.rapor = r.detay = allowed;
    return r;
}

bool SimpleDialogSaveAllowed(const QString &code, const QString &caption, int level)
{
    // Only when both the per-dialog setting is "1" and the rights system is on does a row or the
    // level decide; otherwise saving stays enabled.
    if (ReadParam(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), QStringLiteral("0"))
            != QLatin1String("1")
        || !RightsSystemActive())
        return true;
    FormRights r;
    if (readRow(code, caption, &r))
        return r.ekle;
    // Without a row, any positive level enables saving.
    return level > 0;
}

int NewUserRightsLevel()
{
    return 7;
}

bool ConfirmUserDelete(QString *error)
{
    if (ConfirmDeletion(QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?")))
        return true;
    if (error)
        *error = Translate(QStringLiteral("İşlem iptal Edildi"));
    return false;
}

// Runs the administration refusal, then the question, then removes every USERD row of the code
// with a plain statement. The USER row itself is not deleted here.
bool BeforeUserDelete(const QString &userCode, QString *error)
{
    // Rights rows go only at a rights administrator's hand.
    if (const QString refusal = RightsChangeRefusal(); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (!ConfirmUserDelete(error))
        return false;
    ExecSql(QStringLiteral("DELETE FROM USERD WHERE KODU=") + SqlQuote(userCode));
    return true;
}
