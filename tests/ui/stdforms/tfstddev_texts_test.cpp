// Every text the standard form shows, as the station's users know it: action captions and shortcuts,
// the toolbars with their items in order, the tools menu, pages, grids and the date bar.
#include "stdformtest.h"

#include "ui/grid/datagrid.h"
#include "ui/grid/gridbars.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The items of a bar or menu: action names, widget names, ";" for separators, ">" + title for menus.
QStringList itemsOf(const QList<QAction *> &actions)
{
    // Separators are tested first, so a separator is never reported by name. A widget action is
    // reported by its widget's name. An unnamed action carrying a submenu is reported as ">"
    // followed by the menu title, mnemonic ampersand kept: a tools entry titled "&Araçlar" yields
    // ">&Araçlar".
    QStringList out;
    for (QAction *a : actions) {
        if (a->isSeparator())
            out << ";";
        else if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget())
            out << w->defaultWidget()->objectName();
        else if (a->menu() && a->objectName().isEmpty())
            out << ">" + a->menu()->title();
        else
            out << a->objectName();
    }
    return out;
}

// A toolbar wraps each plain action in a QToolButton, so only other widgets (labels, editors,
// boxes placed on the bar) are reported by the widget's name; for a tool button the action's own
// name or menu title is used instead.
QStringList itemsOf(QToolBar *bar)
{
    QStringList out;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            out << ";";
        else if (QWidget *w = bar->widgetForAction(a); w && !qobject_cast<QToolButton *>(w))
            out << w->objectName();
        else if (a->menu() && a->objectName().isEmpty())
            out << ">" + a->menu()->title();
        else
            out << a->objectName();
    }
    return out;
}

// Locals are destroyed in reverse order, so the form is torn down before the home it was built in.
TEST(StdFormTexts, ActionsHaveTheirCaptionsAndShortcuts)
{
    StdFormHome home;
    TFStdDev form;
    // An empty shortcut means the action has none, because an empty QKeySequence prints as an
    // empty string. Captions are compared literally, including the trailing space of "&Ekle ", the
    // empty caption of AShowSQL and each "&" mnemonic.
    const struct {
        const char *name;
        const char *caption;
        const char *shortcut;
    } cases[] = {
        {"AEkle", "&Ekle ", ""},
        {"AYenile", "&Yenile", ""},
        {"ASil", "&Sil", ""},
        {"ASec", "Se&ç", ""},
        {"ACogalt", "Ç&oğalt", ""},
        {"AGor", "Gör", ""},
        {"ADetay", "&Detay", ""},
        {"AYazdir", "Ya&zdır", ""},
        {"AListele", "&Listele", ""},
        {"AFilitre", "&Filitrele", ""},
        {"Kapat", "Kapa&t", ""},
        {"AKaydet", "&Kaydet", ""},
        {"AIlkKayit", "Ilk Kayit", ""},
        {"AOnceki", "Önceki", ""},
        {"ASonraki", "Sonraki", ""},
        {"ASonKayit", "Son Kayit", ""},
        {"ADgeri", "Geri", ""},
        {"ADYenile", "Yenile", ""},
        {"ADYazdir", "Yazdyr", ""},
        {"ADexcel", "Excel", ""},
        {"ARecSatirSil", "Satyr Sil", ""},
        {"AExceleGonder", "Listeyi Excel e Gonder", ""},
        {"ATextGonder", "Listeyi Text Olarak Gönder", ""},
        {"AHTMLGonder", "Listeyi HTML Gönder", ""},
        {"AXMLGonder", "Listeyi XML e Gönder", ""},
        {"AElExcel", "Korvane Excele Aktarym", ""},
        {"ACopyClip", "Seçili Olanları Clipboarda Kopyala", ""},
        {"ATumunuSec", "Tümünü Seç", "Ctrl+A"},
        {"ATumBirak", "Tüm Seçimleri Kaldır", ""},
        {"AOtoKolonGenis", "Otomatik Kolon Genişliği Ver", ""},
        {"AEkranaSig", "Tüm Kolonları Ekrana Sığdır", ""},
        {"AGruplama", "Gruplama", ""},
        {"AAltBilgi", "Liste Alt Bilgi", ""},
        {"AGrupAltBilgi", "Grup AltBilgi", ""},
        {"AGFilitre", "Ek Filitre", ""},
        {"AKayitGecmisi", "Kayıt Geçmişi", ""},
        {"AKayitGecmisi2", "Kayıt Geçmişi", ""},
        {"AYetkiler", "Form Yetki Tanımları", ""},
        {"AYetkiler2", "Form Yetki Tanımları", ""},
        {"ARaporlama", "Rapor Tasarım", ""},
        {"AFormTasKaydet", "Kolon Tasarımını Kaydet", ""},
        {"AKolonTasSifirla", "Kolon Tasarımını Orjinale Çevir", ""},
        {"AFormTasAc", "Form Tasarım Kaydını Göster", ""},
        {"AFormSil", "Form Tasarımını Orjinale Çevir", ""},
        {"AZorunlu", "Zorunlu Alanları Seç", ""},
        {"AFormDizayn", "Form Tasarımı Aktif", ""},
        {"AMenuTasarim", "Menu Olustur", ""},
        {"AShowSQL", "", ""},
        {"AOtoEdit", "Listeden Oto Edit", ""},
        {"ADilTablo", "Language Conversion Table", "Ctrl+Alt+L"},
        {"AEnglish", "English", "Ctrl+Alt+E"},
        {"ATurkish", "Turkish", "Ctrl+Alt+T"},
        {"AGerman", "German", "Ctrl+Alt+G"},
        {"ARussian", "Russian", "Ctrl+Alt+R"},
        {"Araclar", "Araçlar", ""},
        {"Action1", "&Gör", ""},
        {"btnKaydetYeni", "Kaydet Yeni", "Ctrl+K"},
        {"btnFormKapat", "Form Kapat", "Ctrl+F4"},
        {"mnuListeyiClipboardYapistir", "Clipboarddaki bilgileri yapıştır", ""},
        {"btnFormBoyutlariniKaydet", "Form Boyutlarını Kaydet", ""},
    };
    QStringList names;
    for (const auto &c : cases) {
        // findChild searches all descendants by object name; the ASSERT ends the test at the first
        // missing action, because the lines below dereference it.
        auto *a = form.findChild<QAction *>(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        // PortableText gives the same "Ctrl+Alt+L" form on every platform, where the native text
        // could differ by system.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromUtf8(c.shortcut)) << c.name;
        // Names are gathered in table order, so the table also fixes the expected order of the
        // form's action list.
        names << c.name;
    }
    // The action list holds these, in this order (and the filter button last).
    QStringList listed;
    for (QAction *a : form.StdActList())
        listed << a->objectName();
    // Whatever position dxbbFilter takes, removing it leaves a list that must equal the table one
    // for one.
    listed.removeAll("dxbbFilter");
    // QStringList equality checks count and order, so an extra, missing or moved action fails
    // here.
    EXPECT_EQ(listed, names);
}

TEST(StdFormTexts, ToolbarsHoldTheirItemsInOrder)
{
    StdFormHome home;
    TFStdDev form;
    EXPECT_EQ(form.captionToolBar()->windowTitle(), "Form Baslik");
    EXPECT_EQ(form.standardToolBar()->windowTitle(), QString::fromUtf8("Standart (Küçük)"));
    EXPECT_EQ(form.navigatorBar()->windowTitle(), "Gezgin");
    // Entries may be actions or embedded widgets, since itemsOf reports both by object name;
    // BESubelerBox is the branch box whose width is checked below.
    EXPECT_EQ(itemsOf(form.captionToolBar()),
              (QStringList{"AYetkiler2", "AKayitGecmisi2", "mnuFormCaption", "BESubelerBox", "AShowSQL"}));
    // The ">&Araçlar" entry is the unnamed action holding the tools menu whose title and items are
    // checked further down; each ";" is one separator.
    EXPECT_EQ(itemsOf(form.standardToolBar()),
              (QStringList{"AEkle", "AYenile", "AGor", "ASil", ";", "ASec", ";", "ACogalt", "ADetay", ";", "AYazdir",
                           "AListele", ";", QString::fromUtf8(">&Araçlar"), ";", "AKaydet", "Kapat"}));
    EXPECT_EQ(itemsOf(form.navigatorBar()),
              (QStringList{"AIlkKayit", "AOnceki", "mnuRecInfo", "ASonraki", "ASonKayit", ";", "AGruplama",
                           "AGrupAltBilgi", "AAltBilgi", "AGFilitre"}));
    // The two labels and the two date editors are widgets on the bar, while the closing filter
    // entry is an action.
    EXPECT_EQ(itemsOf(form.dateBar()), (QStringList{"lblIlkTarih", "SDTP1", "lblSonTarih", "SDTP2", "AFilitre"}));
    // Menus use the action-list overload because a menu has no widgetForAction.
    EXPECT_EQ(
        itemsOf(form.listMenu()->actions()),
        (QStringList{"AExceleGonder", "ATextGonder", "AHTMLGonder", "AXMLGonder", "AElExcel", ";", "ARaporlama"}));
    EXPECT_EQ(form.toolsMenu()->title(), QString::fromUtf8("&Araçlar"));
    EXPECT_EQ(itemsOf(form.toolsMenu()->actions()),
              (QStringList{"AKayitGecmisi",
                           "AYetkiler",
                           "ARaporlama",
                           "btnKaydetYeni",
                           "btnFormKapat",
                           ";",
                           "ATumunuSec",
                           "ATumBirak",
                           "ACopyClip",
                           "mnuListeyiClipboardYapistir",
                           ";",
                           "AFormTasAc",
                           "AFormDizayn",
                           "AZorunlu",
                           "AFormSil",
                           "AKolonTasSifirla",
                           ";",
                           "AOtoKolonGenis",
                           "AEkranaSig",
                           "AFormTasKaydet",
                           "btnFormBoyutlariniKaydet",
                           "AOtoEdit",
                           QString::fromUtf8(">Dili Değiştir"),
                           "AMenuTasarim"}));
    // Turkish sits after the separator, apart from the other languages.
    EXPECT_EQ(itemsOf(form.languageMenu()->actions()),
              (QStringList{"ADilTablo", "AEnglish", "AGerman", "ARussian", ";", "ATurkish"}));
    // The width is a fixed pixel value and does not depend on the form being shown.
    EXPECT_EQ(form.branchBox()->width(), 109);
}

TEST(StdFormTexts, PagesGridsAndBarsShowTheirTexts)
{
    StdFormHome home;
    TFStdDev form;
    const struct {
        // Each value is read while the array is built, right after construction, so the texts are
        // checked before the form is ever shown.
        QString shown, expected;
    } cases[] = {
        {form.listPage()->windowTitle(), "Liste"},
        {form.recordPage()->windowTitle(), "Kayit"},
        {form.detailPage()->windowTitle(), "Detay"},
        {form.listGrid()->tableView()->noRowsText(), "<Listelenecek Kayit Yok>"},
        {form.listGrid()->header()->filterHint(), QString::fromUtf8("Filtrelemek için burayi kullaniniz")},
        {form.listGrid()->header()->findChild<QLabel *>("newItemRow")->text(),
         QString::fromUtf8("Yeni bir kayıt eklemek için buraya basınız")},
        {form.recordGrid()->header()->filterHint(), QString::fromUtf8("Aramak Için Burayi Kullaniniz")},
        {form.detailGrid()->header()->filterHint(), QString::fromUtf8("Aramak Için Buraya Yaziniz")},
        {form.countLabel()->toolTip(), QString::fromUtf8("Tüm Kayitlar Için % Yazip Filitreleyiniz...")},
        {form.findChild<QLabel *>("lblIlkTarih")->text(), QString::fromUtf8("İlk Tarih : ")},
        {form.findChild<QLabel *>("lblSonTarih")->text(), QString::fromUtf8("Son Tarih : ")},
        {form.findChild<QWidget *>("BESubelerBox")->findChild<QLabel *>()->text(), "Sube :"},
        {form.recordCounter()->text(), "0/0"},
    };
    // The failure output shows the two strings only, which are distinct enough to identify the
    // case.
    for (const auto &c : cases)
        EXPECT_EQ(c.shown, c.expected);
    // Only the first status panel carries the fixed 500 pixel width.
    EXPECT_EQ(form.statusPanel(0)->width(), 500);
    // isHidden is true only for widgets hidden on their own, so it still tells these apart on a
    // form that was never shown, where isVisible would be false for every widget.
    EXPECT_TRUE(form.formStatusBar()->isHidden());
    EXPECT_TRUE(form.bottomBox()->isHidden());
    EXPECT_TRUE(form.tabBar()->isHidden());
    EXPECT_FALSE(form.branchBoxVisible());
    // Grouping off, group footers on, editing in the list off as designed.
    EXPECT_FALSE(form.listGrid()->groupByBoxVisible());
    EXPECT_TRUE(form.listGrid()->groupFootersVisible());
    EXPECT_FALSE(form.listGrid()->editingAllowed());
    // The list grid sizes its columns to fit its width.
    EXPECT_TRUE(form.listGrid()->autoWidth());
    // The record grid accepts new rows even though the list grid does not allow editing.
    EXPECT_TRUE(form.recordGrid()->insertingAllowed());

    // Shown in Turkish, the group-by box speaks Turkish.
    home.makePeople(1);
    PersonForm person;
    // Unlike TFStdDev above, this form is shown, so the grouping action works on a displayed grid.
    ShowForm(person);
    // AGruplama toggles: the first trigger shows the group-by box and the second hides it again.
    person.action("AGruplama")->trigger();
    EXPECT_TRUE(person.listGrid()->groupByBoxVisible());
    EXPECT_EQ(person.listGrid()->groupByBox()->text(), QString::fromUtf8("Gruplama Alanı"));
    person.action("AGruplama")->trigger();
    EXPECT_FALSE(person.listGrid()->groupByBoxVisible());
}

}   // namespace
