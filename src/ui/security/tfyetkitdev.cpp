/*
 * A rights definition form over the USERD rows of one form under definition, m_form.
 * RightsFormOpener sets m_form through the callback it passes to OpenFormClass. New rows take FORM
 * from m_form, and a post is refused while KODU is blank. The top buttons add the missing users or
 * groups, grant or revoke all rights of the current row, or open the user list. Each bulk change
 * is followed by a re-read of the list.
 */
#include "ui/security/tfyetkitdev.h"

#include "core/datamodule/sqlroutines.h"
#include "ui/formscript/componentevents.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "core/security/rightsrows.h"
#include "ui/stdforms/formopeners.h"
#include "core/services/translate.h"

#include <QLabel>
#include <QPushButton>

TFYetkiTDev::TFYetkiTDev(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FYetkiTDev"));
    setWindowTitle(QStringLiteral("Yetki Tanımlama"));
    tDBG->eTableName = QStringLiteral("USERD");
    tDBG->eOrder = QStringLiteral("KODU");
    // Pairs of a field name and its list label.
    const char *const labels[][2] = {{"KODU", "User Kodu"}, {"FORM", "Form Adı"}, {"LISTE", "Liste"},
                                     {"EKLE", "Ekle"},      {"YENILE", "Yenile"}, {"SIL", "Sil"},
                                     {"SEC", "Seç"},        {"COGALT", "Çoğalt"}, {"YAZDIR", "Yazdır"},
                                     {"DETAY", "Detay"},    {"RAPOR", "Rapor"}};
    for (const auto &l : labels)
        setFieldLabel(QLatin1String(l[0]), QString::fromUtf8(l[1]));
    // New rows belong to the form under definition, so they show up among its rights.
    tDBG->OnNewRecord = [this](TDDSet &ds) { ds.SetValue(QStringLiteral("FORM"), m_form); };
    // A rights row always has a code: without one no check can ever find it.
    tDBG->BeforePost = [](TDDSet &ds) { return !ds.AsString(QStringLiteral("KODU")).trimmed().isEmpty(); };

    // The buttons have no parent here; addListTopWidget places them above the list.
    const auto button = [this](const QString &text, const char *name, const std::function<void()> &run) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        ComponentEvents::of(b)->setOwnHandler(QStringLiteral("OnClick"), run);
        addListTopWidget(b);
        return b;
    };
    btnKullanicilar = button(QStringLiteral("Kullanıcıları Ekle"), "btnKullanicilar", [this] { addMissing(false); });
    btnGruplar = button(QStringLiteral("Grupları Ekle"), "btnGruplar", [this] { addMissing(true); });
    btnVer = button(QStringLiteral("Kullanıcıya Tüm Yetkileri Ver"), "btnVer", [this] { setAllRightsOfRow(true); });
    btnAl = button(QStringLiteral("Kullanıcıdan Tüm Yetkileri Al"), "btnAl", [this] { setAllRightsOfRow(false); });
    btnKullaniciTanimlari = button(QStringLiteral("Kullanıcı Tanımları Formu"), "btnKullaniciTanimlari",
                                   [this] { OpenFormClass(QStringLiteral("TFUser"), 0, true, QString(), this); });
}

void TFYetkiTDev::formShow()
{
    TFStdDev::formShow();
    // With m_form "Stok" the caption bar reads "Stok" followed by the translated "Yetkileri".
    captionBar()->setText(m_form + QLatin1Char(' ') + Translate(QStringLiteral("Yetkileri")));
}

void TFYetkiTDev::addMissing(bool groups)
{
    if (!AskConfirm(groups ? QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?")
                           : QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?")))
        return;
    // On failure the error is shown, but the list is still re-read.
    const RightsRowsResult r = AddMissingRightsRows(m_form, groups);
    if (!r.ok)
        ShowError(r.error);
    // Read again as F5 does (the list's conditions did not change).
    AListeyiYenileExecute();
}

void TFYetkiTDev::setAllRightsOfRow(bool granted)
{
    const int row = tDBG->RecNo();
    // An empty list or no current row (RecNo below 0) asks for users and groups to be added first.
    if (tDBG->RecordCount() == 0 || row < 0) {
        ShowError(Translate(granted ? QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz...")
                                    : QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz...")));
        return;
    }
    QString error;
    // Rights are set in the table by USERDID, so the list is re-read afterwards to show them.
    if (!SetAllRights(tDBG->FieldByName(QStringLiteral("USERDID")).toLongLong(), granted, &error)) {
        ShowError(error);
        return;
    }
    AListeyiYenileExecute();
    // On to the next row, as a person works down the list.
    const int next = qMin(row + 1, tDBG->RecordCount() - 1);
    tDBG->MoveTo(next);
    listGrid()->setCurrentRow(next);
}

void RightsFormOpener::openRights(TFStdDev &form, const QString &extraFilter)
{
    // The calling form's own caption becomes the form under definition of the rights form.
    const QString caption = OwnCaption(&form);
    // extraFilter is passed on as the list condition, and the callback runs on the created widget
    // only if it is a TFYetkiTDev.
    OpenFormClass(QStringLiteral("TFYetkiTDev"), 0, true, extraFilter, &form, [caption](QWidget *w) {
        if (auto *rights = qobject_cast<TFYetkiTDev *>(w))
            rights->setFormUnderDefinition(caption);
    });
}
