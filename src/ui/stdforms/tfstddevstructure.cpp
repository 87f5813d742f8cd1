// The standard list form's structure and bars: its actions, pages, tool bars, menus, caption bar,
// date bar and grids, made once in the constructor.
#include "ui/stdforms/tfstddev.h"

#include <algorithm>
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/menutooltips.h"
#include "ui/stdforms/tflog.h"

#include "core/database/tkorvanedb.h"
#include "ui/formscript/componentevents.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/userdialogs.h"
#include "ui/grid/datagrid.h"
#include "core/grid/gridfiltersql.h"
#include "core/security/passwords.h"
#include "core/services/services.h"
#include "core/stdforms/tabstrip.h"
#include "core/services/translate.h"
#include "core/util/clock.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The style's icons are read once for every form of the run (reading them takes longer than
// making the rest of a form's bars).
QIcon formIcon(QStyle::StandardPixmap which)
{
    // The hash is made on the first call and kept for the rest of the run, keyed by the pixmap's
    // enum value, so each standard pixmap is asked of the application style at most once however
    // many forms are built.
    static auto *icons = new QHash<int, QIcon>;
    auto it = icons->find(int(which));
    // On a miss the icon is read from the style current at that moment and stored; later calls for
    // the same pixmap return the stored icon without asking the style again.
    if (it == icons->end())
        it = icons->insert(int(which), QApplication::style()->standardIcon(which));
    return *it;
}
}   // namespace

// The new action is written into the caller's member through the reference and also returned, so a
// call can both fill the member and be chained; the form is its parent and owns it. An empty run
// (Araclar, Action1) leaves the action with no own handler set.
QAction *TFStdDev::makeAction(QAction *&action, const char *name, const QString &caption,
                              const std::function<void()> &run)
{
    action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // With window context the shortcut fires while any widget of the form's window has focus, not
    // only while the bar or menu holding the action does.
    action->setShortcutContext(Qt::WindowShortcut);
    // The action's own handler: a script bound to its OnExecute may run before, after or instead of it.
    if (run)
        ComponentEvents::of(action)->setOwnHandler(QStringLiteral("OnExecute"), run);
    return action;
}

// buildPages and buildBars put these members on their bars and menus, so this has to run before
// them; an action not yet made would still be a null pointer there.
void TFStdDev::buildActions()
{
    makeAction(AEkle, "AEkle", QStringLiteral("&Ekle "), [this] { AEkleExecute(); });
    makeAction(AYenile, "AYenile", QStringLiteral("&Yenile"), [this] { AYenileExecute(); });
    makeAction(ASil, "ASil", QStringLiteral("&Sil"), [this] { ASilExecute(); });
    makeAction(ASec, "ASec", QStringLiteral("Se&ç"), [this] { ASecExecute(); });
    makeAction(ACogalt, "ACogalt", QStringLiteral("Ç&oğalt"), [this] { ACogaltExecute(); });
    makeAction(AGor, "AGor", QStringLiteral("Gör"), [this] { AGorExecute(); });
    makeAction(ADetay, "ADetay", QStringLiteral("&Detay"), [this] { ADetayExecute(); });
    makeAction(AYazdir, "AYazdir", QStringLiteral("Ya&zdır"), [this] {
        // Printing is refused before any report is chosen; with no ReportChooser registered the
        // click does nothing.
        if (!PrintAllowed())
            return;
        if (ReportChooser *chooser = service<ReportChooser>())
            chooser->chooseReport(*this);
    });
    makeAction(AListele, "AListele", QStringLiteral("&Listele"), [this] { AListeleExecute(); });
    makeAction(AFilitre, "AFilitre", QStringLiteral("&Filitrele"), [this] { AFilitreExecute(); });
    makeAction(Kapat, "Kapat", QStringLiteral("Kapa&t"), [this] { KapatExecute(); });
    makeAction(AKaydet, "AKaydet", QStringLiteral("&Kaydet"), [this] { AKaydetExecute(); });
    makeAction(AIlkKayit, "AIlkKayit", QStringLiteral("Ilk Kayit"), [this] { AIlkKayitExecute(); });
    makeAction(AOnceki, "AOnceki", QStringLiteral("Önceki"), [this] { AOncekiExecute(); });
    makeAction(ASonraki, "ASonraki", QStringLiteral("Sonraki"), [this] { ASonrakiExecute(); });
    makeAction(ASonKayit, "ASonKayit", QStringLiteral("Son Kayit"), [this] { ASonKayitExecute(); });
    makeAction(ADgeri, "ADgeri", QStringLiteral("Geri"), [this] { ADgeriExecute(); });
    makeAction(ADYenile, "ADYenile", QStringLiteral("Yenile"), [this] { ADYenileExecute(); });
    // The detail page's print goes through AYazdir's own trigger, so it takes the same rights
    // check and report chooser.
    makeAction(ADYazdir, "ADYazdir", QStringLiteral("Yazdyr"), [this] { AYazdir->trigger(); });
    makeAction(ADexcel, "ADexcel", QStringLiteral("Excel"), [this] {
        if (ListExporter *exporter = service<ListExporter>())
            exporter->exportList(*this, DBD, QStringLiteral("detail-excel"));
    });
    makeAction(ARecSatirSil, "ARecSatirSil", QStringLiteral("Satyr Sil"), [this] { ARecSatirSilExecute(); });
    // Builds one closure per export kind; the kind is a string literal, so the captured pointer
    // stays valid for the run. The export actions differ only in the kind handed to the
    // ListExporter.
    const auto exporter = [this](const char *kind) {
        return [this, kind] {
            // The grid of the page shown: list, record page or detail.
            if (ListExporter *lists = service<ListExporter>())
                lists->exportList(*this, activeGrid(), QLatin1String(kind));
        };
    };
    makeAction(AExceleGonder, "AExceleGonder", QStringLiteral("Listeyi Excel e Gonder"), exporter("excel"));
    makeAction(ATextGonder, "ATextGonder", QStringLiteral("Listeyi Text Olarak Gönder"), exporter("text"));
    makeAction(AHTMLGonder, "AHTMLGonder", QStringLiteral("Listeyi HTML Gönder"), exporter("html"));
    makeAction(AXMLGonder, "AXMLGonder", QStringLiteral("Listeyi XML e Gönder"), exporter("xml"));
    makeAction(AElExcel, "AElExcel", QStringLiteral("Korvane Excele Aktarym"), exporter("korvane-excel"));
    makeAction(ACopyClip, "ACopyClip", QStringLiteral("Seçili Olanları Clipboarda Kopyala"), exporter("clipboard"));
    makeAction(ATumunuSec, "ATumunuSec", QStringLiteral("Tümünü Seç"), [this] {
        if (DataGrid *g = activeGrid())
            g->selectAll();
    });
    ATumunuSec->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_A));
    makeAction(ATumBirak, "ATumBirak", QStringLiteral("Tüm Seçimleri Kaldır"), [this] {
        if (DataGrid *g = activeGrid())
            g->clearSelection();
    });
    makeAction(AOtoKolonGenis, "AOtoKolonGenis", QStringLiteral("Otomatik Kolon Genişliği Ver"), [this] {
        if (DataGrid *g = activeGrid())
            g->bestFit();
    });
    makeAction(AEkranaSig, "AEkranaSig", QStringLiteral("Tüm Kolonları Ekrana Sığdır"), [this] {
        if (DataGrid *g = activeGrid())
            g->setAutoWidth(!g->autoWidth());
    });
    makeAction(AGruplama, "AGruplama", QStringLiteral("Gruplama"), [this] {
        // Switched off, the grid shows the grouped columns again and ends all grouping.
        DBG->setGroupByBoxVisible(!DBG->groupByBoxVisible());
    });
    makeAction(AAltBilgi, "AAltBilgi", QStringLiteral("Liste Alt Bilgi"), [this] {
        // Footers need every row: the grid leaves its paged reading while they are shown.
        DBG->setFooterVisible(!DBG->footerVisible());
    });
    makeAction(AGrupAltBilgi, "AGrupAltBilgi", QStringLiteral("Grup AltBilgi"),
               [this] { DBG->setGroupFootersVisible(!DBG->groupFootersVisible()); });
    makeAction(AGFilitre, "AGFilitre", QStringLiteral("Ek Filitre"), [this] {
        // Toggles between two modes only: from Always it goes to WhenNotEmpty, and from any other
        // mode the first click sets Always.
        DBG->setFilterBoxMode(DBG->filterBoxMode() == GridFilterBoxMode::Always ? GridFilterBoxMode::WhenNotEmpty
                                                                                : GridFilterBoxMode::Always);
    });
    makeAction(AKayitGecmisi, "AKayitGecmisi", QStringLiteral("Kayıt Geçmişi"), [this] { AKayitGecmisiExecute(); });
    makeAction(AKayitGecmisi2, "AKayitGecmisi2", QStringLiteral("Kayıt Geçmişi"), [this] { AKayitGecmisiExecute(); });
    makeAction(AYetkiler, "AYetkiler", QStringLiteral("Form Yetki Tanımları"), [this] { AYetkilerExecute(); });
    makeAction(AYetkiler2, "AYetkiler2", QStringLiteral("Form Yetki Tanımları"), [this] { AYetkilerExecute(); });
    makeAction(ARaporlama, "ARaporlama", QStringLiteral("Rapor Tasarım"), [this] { ARaporlamaExecute(); });
    makeAction(AFormTasKaydet, "AFormTasKaydet", QStringLiteral("Kolon Tasarımını Kaydet"),
               [this] { ListeAlanlariniKaydet(); });
    makeAction(AKolonTasSifirla, "AKolonTasSifirla", QStringLiteral("Kolon Tasarımını Orjinale Çevir"), [this] {
        // The saved layout file goes first, so the next opening does not bring the old columns
        // back; then each of the three grids that exists returns to its own default layout.
        QFile::remove(layoutFile());
        for (DataGrid *g : {DBG, RDBD, DBD})
            if (g)
                g->resetLayout();
    });
    makeAction(AFormTasAc, "AFormTasAc", QStringLiteral("Form Tasarım Kaydını Göster"), [this] {
        if (!AskSystemPassword())
            return;
        if (FormListOpener *opener = service<FormListOpener>())
            opener->openFormRow(*this, objectName());
    });
    makeAction(AFormSil, "AFormSil", QStringLiteral("Form Tasarımını Orjinale Çevir"),
               [this] { ResetFormDesign(objectName()); });
    makeAction(AZorunlu, "AZorunlu", QStringLiteral("Zorunlu Alanları Seç"), [this] {
        // Users below rights level 5 cannot change the required fields; the check comes before the
        // dialog opens.
        if (User().rightsLevel < 5) {
            ShowError(Translate(QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz.")));
            return;
        }
        QStringList names;
        QVector<bool> checked;
        // names and checked are built side by side, one entry per field of tDBG, so index i of one
        // matches index i of the other; a field starts ticked when m_requiredNow already lists it.
        for (int i = 0; i < tDBG->FieldCount(); ++i) {
            names << tDBG->FieldName(i);
            checked << ListsRequiredField(m_requiredNow, tDBG->FieldName(i));
        }
        // A cancelled dialog stores nothing; otherwise the answers are read back from checked
        // below.
        if (!Dialogs().pickFromCheckList(QStringLiteral("Liste"), QString(), names, checked))
            return;
        QStringList chosen;
        for (int i = 0; i < names.size(); ++i)
            if (checked.at(i))
                chosen << names.at(i);
        // m_requiredNow is rebuilt only when the store succeeds, as a comma-ended list: choosing
        // KOD and ADI gives "KOD,ADI,".
        if (StoreRequiredFields(objectName(), chosen)) {
            // The dataset's marks follow at once; the form's own list at the next opening.
            m_requiredNow.clear();
            for (const QString &c : chosen)
                m_requiredNow += c + QLatin1Char(',');
        }
    });
    makeAction(AFormDizayn, "AFormDizayn", QStringLiteral("Form Tasarımı Aktif"), [this] { AFormDizaynExecute(); });
    makeAction(AMenuTasarim, "AMenuTasarim", QStringLiteral("Menu Olustur"), [this] { AMenuTasarimExecute(); });
    // It has no caption and shows as an icon with a tooltip, placed on the caption bar by
    // buildBars.
    makeAction(AShowSQL, "AShowSQL", QString(), [this] { AShowSQLExecute(); });
    AShowSQL->setIcon(formIcon(QStyle::SP_FileDialogDetailedView));
    AShowSQL->setToolTip(QStringLiteral("SQL"));
    makeAction(AOtoEdit, "AOtoEdit", QStringLiteral("Listeden Oto Edit"), [this] { setDsDBGAutoEdit(true); });
    // Same pattern as the exporter factory: each language action passes its code, as written here,
    // to the FormTranslation service, and does nothing when that service is absent.
    const auto language = [this](const char *code) {
        return [this, code] {
            if (FormTranslation *translation = service<FormTranslation>())
                translation->changeLanguage(*this, QLatin1String(code));
        };
    };
    makeAction(ADilTablo, "ADilTablo", QStringLiteral("Language Conversion Table"), [this] {
        if (FormTranslation *translation = service<FormTranslation>())
            translation->openTable(*this);
    });
    ADilTablo->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_L));
    makeAction(AEnglish, "AEnglish", QStringLiteral("English"), language("EN"));
    AEnglish->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_E));
    makeAction(ATurkish, "ATurkish", QStringLiteral("Turkish"), language("TR"));
    ATurkish->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_T));
    makeAction(AGerman, "AGerman", QStringLiteral("German"), language("de"));
    AGerman->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_G));
    makeAction(ARussian, "ARussian", QStringLiteral("Russian"), language("ru"));
    ARussian->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_R));
    // No handler is given, so triggering it runs no code of this form.
    makeAction(Araclar, "Araclar", QStringLiteral("Araçlar"));
    // Rows written elsewhere meanwhile (keys at the desk, another station) are read again.
    makeAction(AListeyiYenile, "AListeyiYenile", QStringLiteral("Listeyi Yenile"), [this] { AListeyiYenileExecute(); });
    // F5 is bound here and the action is added to the form itself, because AListeyiYenile is not
    // in StdActList and so is not added by the loop at the end; action() looks it up separately.
    AListeyiYenile->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(AListeyiYenile);
    makeAction(Action1, "Action1", QStringLiteral("&Gör"));
    // Visibility is set once now and again each time the registered services change, so actions of
    // a service registered after the form was built appear then.
    updateServiceActions();
    connect(&Services::current(), &Services::changed, this, &TFStdDev::updateServiceActions);

    makeAction(btnKaydetYeni, "btnKaydetYeni", QStringLiteral("Kaydet Yeni"), [this] { btnKaydetYeniClick(); });
    btnKaydetYeni->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_K));
    makeAction(btnFormKapat, "btnFormKapat", QStringLiteral("Form Kapat"), [this] {
        // Ctrl+F4 closes the form only from the list page; on the record or detail page it does
        // nothing.
        if (activePage() == ListPage)
            close();
    });
    btnFormKapat->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F4));
    makeAction(mnuListeyiClipboardYapistir, "mnuListeyiClipboardYapistir",
               QStringLiteral("Clipboarddaki bilgileri yapıştır"), exporter("paste"));
    makeAction(btnFormBoyutlariniKaydet, "btnFormBoyutlariniKaydet", QStringLiteral("Form Boyutlarını Kaydet"),
               [this] { SaveFormSize(objectName(), width(), height()); });
    // The date bar's filter button forwards to AFilitre, so both run the same filtering.
    makeAction(dxbbFilter, "dxbbFilter", QStringLiteral("&Filitrele"), [this] { AFilitre->trigger(); });

    // Every standard action is added to the form as well, so its window shortcut works even when
    // the action sits on a hidden bar or on none.
    for (QAction *a : StdActList())
        addAction(a);
}

// Holds every action made by buildActions except AListeyiYenile, in a fixed order; called before
// buildActions it returns null pointers.
QList<QAction *> TFStdDev::StdActList() const
{
    return {AEkle,
            AYenile,
            ASil,
            ASec,
            ACogalt,
            AGor,
            ADetay,
            AYazdir,
            AListele,
            AFilitre,
            Kapat,
            AKaydet,
            AIlkKayit,
            AOnceki,
            ASonraki,
            ASonKayit,
            ADgeri,
            ADYenile,
            ADYazdir,
            ADexcel,
            ARecSatirSil,
            AExceleGonder,
            ATextGonder,
            AHTMLGonder,
            AXMLGonder,
            AElExcel,
            ACopyClip,
            ATumunuSec,
            ATumBirak,
            AOtoKolonGenis,
            AEkranaSig,
            AGruplama,
            AAltBilgi,
            AGrupAltBilgi,
            AGFilitre,
            AKayitGecmisi,
            AKayitGecmisi2,
            AYetkiler,
            AYetkiler2,
            ARaporlama,
            AFormTasKaydet,
            AKolonTasSifirla,
            AFormTasAc,
            AFormSil,
            AZorunlu,
            AFormDizayn,
            AMenuTasarim,
            AShowSQL,
            AOtoEdit,
            ADilTablo,
            AEnglish,
            ATurkish,
            AGerman,
            ARussian,
            Araclar,
            Action1,
            btnKaydetYeni,
            btnFormKapat,
            mnuListeyiClipboardYapistir,
            btnFormBoyutlariniKaydet,
            dxbbFilter};
}

QAction *TFStdDev::action(const QString &name) const
{
    // BESubelerAction is made in buildBars, so before that it is null and the null check skips it.
    QList<QAction *> all = StdActList();
    all << AListeyiYenile << BESubelerAction;
    for (QAction *a : all)
        if (a && a->objectName() == name)
            return a;
    // An unknown name ends the process, so callers must pass the object name of an action that
    // exists.
    qFatal("The standard form has no action %s", qPrintable(name));
}

void TFStdDev::buildPages()
{
    // The three pages are added in the order list, record, detail, so they take stack indexes 0, 1
    // and 2.
    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));

    // List page.
    TSG = new QWidget(PC);
    TSG->setObjectName(QStringLiteral("TSG"));
    TSG->setWindowTitle(QStringLiteral("Liste"));
    auto *gl = new QVBoxLayout(TSG);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(0);
    ListTopPanel = new QWidget(TSG);
    ListTopPanel->setObjectName(QStringLiteral("ListTopPanel"));
    ListTopLayout = new QVBoxLayout(ListTopPanel);
    ListTopLayout->setContentsMargins(2, 2, 2, 2);
    // Kept hidden until addListTopWidget puts something in it, so an unused panel takes no height.
    ListTopPanel->hide();
    gl->addWidget(ListTopPanel);
    DBG = new DataGrid(TSG);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setNoRowsText(QStringLiteral("<Listelenecek Kayit Yok>"));
    DBG->setFilterRowHint(QStringLiteral("Filtrelemek için burayi kullaniniz"));
    DBG->setNewItemRowText(QStringLiteral("Yeni bir kayıt eklemek için buraya basınız"));
    DBG->setAutoWidth(true);
    DBG->setGroupByBoxVisible(false);
    DBG->setGroupFootersVisible(true);
    // The list grid starts read-only; ApplyRights opens editing and inserting in it only for a
    // form without a record page.
    DBG->setEditingAllowed(false);
    DBG->setInsertingAllowed(false);
    DBG->setModel(dsDBG);
    gl->addWidget(DBG, 1);
    TabG = new QTabBar(TSG);
    TabG->setObjectName(QStringLiteral("TabG"));
    // The tab strip sits under the grid and stays hidden until buildTabs fills it.
    TabG->setShape(QTabBar::RoundedSouth);
    TabG->hide();
    gl->addWidget(TabG);
    GBAlt = new QFrame(TSG);
    GBAlt->setObjectName(QStringLiteral("GBAlt"));
    auto *al = new QHBoxLayout(GBAlt);
    LCount = new QLabel(GBAlt);
    LCount->setObjectName(QStringLiteral("LCount"));
    LCount->setToolTip(QStringLiteral("Tüm Kayitlar Için % Yazip Filitreleyiniz..."));
    al->addWidget(LCount);
    ZELTULOGO = new QLabel(GBAlt);
    ZELTULOGO->setObjectName(QStringLiteral("ZELTULOGO"));
    al->addWidget(ZELTULOGO);
    GBAlt->hide();
    gl->addWidget(GBAlt);
    PC->addWidget(TSG);

    // Record page: Panel3 with the derived form's controls on top and the standard content below.
    TSR = new QWidget(PC);
    TSR->setObjectName(QStringLiteral("TSR"));
    TSR->setWindowTitle(QStringLiteral("Kayit"));
    auto *rl = new QVBoxLayout(TSR);
    rl->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QFrame(TSR);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    rl->addWidget(Panel3);
    m_panel3Layout = new QVBoxLayout(Panel3);
    m_panel3Layout->setContentsMargins(4, 4, 4, 4);
    // cxStdRGrid holds the record navigator and RDBD and starts hidden; addRecordWidget inserts in
    // front of it, so the derived form's controls stay above it.
    cxStdRGrid = new QWidget(Panel3);
    cxStdRGrid->setObjectName(QStringLiteral("cxStdRGrid"));
    auto *cl = new QVBoxLayout(cxStdRGrid);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    RDBDNavigator = new QToolBar(cxStdRGrid);
    RDBDNavigator->setObjectName(QStringLiteral("RDBDNavigator"));
    cl->addWidget(RDBDNavigator);
    RDBD = new DataGrid(cxStdRGrid);
    RDBD->setObjectName(QStringLiteral("RDBD"));
    RDBD->setFilterRowHint(QStringLiteral("Aramak Için Burayi Kullaniniz"));
    // Unlike the list grid, the record page's grid allows editing and adding rows from the start.
    RDBD->setInsertingAllowed(true);
    RDBD->setEditingAllowed(true);
    cl->addWidget(RDBD, 1);
    cxStdRGrid->hide();
    m_panel3Layout->addWidget(cxStdRGrid, 1);
    // PAltToplam and Panel5 come after cxStdRGrid in Panel3's layout and start hidden.
    PAltToplam = new QFrame(Panel3);
    PAltToplam->setObjectName(QStringLiteral("PAltToplam"));
    PAltToplam->hide();
    m_panel3Layout->addWidget(PAltToplam);
    Panel5 = new QFrame(Panel3);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->hide();
    m_panel3Layout->addWidget(Panel5);
    PC->addWidget(TSR);

    // Detail page.
    TSD = new QWidget(PC);
    TSD->setObjectName(QStringLiteral("TSD"));
    TSD->setWindowTitle(QStringLiteral("Detay"));
    auto *dl = new QVBoxLayout(TSD);
    dl->setContentsMargins(0, 0, 0, 0);
    // The detail bar uses action members, so buildActions must already have run.
    auto *detailBar = new QToolBar(TSD);
    detailBar->setObjectName(QStringLiteral("DetailBar"));
    detailBar->addAction(ADgeri);
    detailBar->addAction(ADYenile);
    detailBar->addAction(ADYazdir);
    detailBar->addAction(ADexcel);
    dl->addWidget(detailBar);
    DBD = new DataGrid(TSD);
    DBD->setObjectName(QStringLiteral("DBD"));
    DBD->setFilterRowHint(QStringLiteral("Aramak Için Buraya Yaziniz"));
    dl->addWidget(DBD, 1);
    PC->addWidget(TSD);

    // These are the same action objects as on BMBarDBNav; one action shown on several bars is
    // enabled, hidden or triggered for all of them at once.
    RDBDNavigator->addAction(AIlkKayit);
    RDBDNavigator->addAction(AOnceki);
    RDBDNavigator->addAction(ASonraki);
    RDBDNavigator->addAction(ASonKayit);
    RDBDNavigator->addSeparator();
    RDBDNavigator->addAction(ARecSatirSil);
}

void TFStdDev::buildBars()
{
    // The layout stacks, top to bottom: menu bar, caption bar, standard bar, date bar, page stack,
    // navigator bar and status bar. PC must already exist, so buildPages runs first.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    StdMenu = new QMenuBar(this);
    StdMenu->setObjectName(QStringLiteral("StdMenu"));
    // Keeps the menu bar inside the form where the platform would otherwise move it to a global
    // menu bar.
    StdMenu->setNativeMenuBar(false);
    layout->setMenuBar(StdMenu);

    BMBarCaption = new QToolBar(QStringLiteral("Form Baslik"), this);
    BMBarCaption->setObjectName(QStringLiteral("BMBarCaption"));
    // Icons keep the caption bar wide.
    BMBarCaption->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AYetkiler2->setIcon(formIcon(QStyle::SP_DialogApplyButton));
    AKayitGecmisi2->setIcon(formIcon(QStyle::SP_FileDialogContentsView));
    BMBarCaption->addAction(AYetkiler2);
    BMBarCaption->addAction(AKayitGecmisi2);
    mnuFormCaption = new QLabel(BMBarCaption);
    mnuFormCaption->setObjectName(QStringLiteral("mnuFormCaption"));
    // It shows the form's caption, translated with the form's own row.
    mnuFormCaption->setProperty("Tag", 7);
    QFont bold = mnuFormCaption->font();
    bold.setBold(true);
    mnuFormCaption->setFont(bold);
    BMBarCaption->addWidget(mnuFormCaption);
    auto *branchBox = new QWidget(BMBarCaption);
    branchBox->setObjectName(QStringLiteral("BESubelerBox"));
    auto *bl = new QHBoxLayout(branchBox);
    bl->setContentsMargins(2, 0, 2, 0);
    auto *branchLabel = new QLabel(QStringLiteral("Sube :"), branchBox);
    branchLabel->setObjectName(QStringLiteral("lblSube"));
    bl->addWidget(branchLabel);
    BESubeler = new QLineEdit(branchBox);
    BESubeler->setObjectName(QStringLiteral("BESubeler"));
    BESubeler->setFixedWidth(109);
    // The button at the end of the branch box gets its own OnExecute handler the same way the
    // actions do.
    QAction *pick = BESubeler->addAction(formIcon(QStyle::SP_FileDialogListView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("BESubelerButton"));
    ComponentEvents::of(pick)->setOwnHandler(QStringLiteral("OnExecute"), [this] { BESubelerButtonClick(); });
    bl->addWidget(BESubeler);
    // Wrapping the branch box in a widget action lets the whole box be shown or hidden as one bar
    // item; it starts hidden and setBranchBoxVisible switches it.
    BESubelerAction = new QWidgetAction(this);
    BESubelerAction->setDefaultWidget(branchBox);
    BMBarCaption->addAction(BESubelerAction);
    BESubelerAction->setVisible(false);
    BMBarCaption->addAction(AShowSQL);
    layout->addWidget(BMBarCaption);

    BMBarSmlStd = new QToolBar(QStringLiteral("Standart (Küçük)"), this);
    BMBarSmlStd->setObjectName(QStringLiteral("BMBarSmlStd"));
    BMBarSmlStd->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BMBarSmlStd->addAction(AEkle);
    BMBarSmlStd->addAction(AYenile);
    BMBarSmlStd->addAction(AGor);
    BMBarSmlStd->addAction(ASil);
    BMBarSmlStd->addSeparator();
    BMBarSmlStd->addAction(ASec);
    BMBarSmlStd->addSeparator();
    BMBarSmlStd->addAction(ACogalt);
    BMBarSmlStd->addAction(ADetay);
    BMBarSmlStd->addSeparator();
    BMBarSmlStd->addAction(AYazdir);
    mnuListe = new QMenu(this);
    mnuListe->setObjectName(QStringLiteral("mnuListe"));
    mnuListe->addAction(AExceleGonder);
    mnuListe->addAction(ATextGonder);
    mnuListe->addAction(AHTMLGonder);
    mnuListe->addAction(AXMLGonder);
    mnuListe->addAction(AElExcel);
    mnuListe->addSeparator();
    mnuListe->addAction(ARaporlama);
    // With MenuButtonPopup, a click on the Listele button runs AListele and its arrow opens the
    // export menu.
    AListele->setMenu(mnuListe);
    BMBarSmlStd->addAction(AListele);
    if (auto *b = qobject_cast<QToolButton *>(BMBarSmlStd->widgetForAction(AListele)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    BMBarSmlStd->addSeparator();
    mnuAraclar = new QMenu(QStringLiteral("&Araçlar"), this);
    mnuAraclar->setObjectName(QStringLiteral("mnuAraclar"));
    BMBarSmlStd->addAction(mnuAraclar->menuAction());
    // InstantPopup makes the Araçlar button open its menu at once; its menu is filled later by
    // buildMenus.
    if (auto *b = qobject_cast<QToolButton *>(BMBarSmlStd->widgetForAction(mnuAraclar->menuAction())))
        b->setPopupMode(QToolButton::InstantPopup);
    BMBarSmlStd->addSeparator();
    BMBarSmlStd->addAction(AKaydet);
    BMBarSmlStd->addAction(Kapat);
    layout->addWidget(BMBarSmlStd);

    PStdT = new QToolBar(QString(), this);
    PStdT->setObjectName(QStringLiteral("PStdT"));
    auto *first = new QLabel(QStringLiteral("İlk Tarih : "), PStdT);
    first->setObjectName(QStringLiteral("lblIlkTarih"));
    PStdT->addWidget(first);
    // The lowest allowed date is also the starting date, and the special value text shows it
    // blank, so an empty box shows no date; dateOf turns that date back into an invalid QDate.
    const auto dateBox = [this](const char *name) {
        auto *box = new QDateEdit(PStdT);
        box->setObjectName(QLatin1String(name));
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        box->setMinimumDate(emptyDate());
        // The lowest date stands for an empty box.
        box->setSpecialValueText(QStringLiteral(" "));
        box->setDate(emptyDate());
        return box;
    };
    SDTP1 = dateBox("SDTP1");
    PStdT->addWidget(SDTP1);
    auto *lastLabel = new QLabel(QStringLiteral("Son Tarih : "), PStdT);
    lastLabel->setObjectName(QStringLiteral("lblSonTarih"));
    PStdT->addWidget(lastLabel);
    SDTP2 = dateBox("SDTP2");
    PStdT->addWidget(SDTP2);
    PStdT->addAction(AFilitre);
    // An empty first date, or an empty last date (dateOf gives an invalid QDate), leaves the last
    // date alone. A first date five days after the last one moves the last date to the first.
    connect(SDTP1, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        // A first date after the last one moves the last date to the same day.
        const QDate last = dateOf(SDTP2);
        if (d != emptyDate() && last.isValid() && d > last)
            SDTP2->setDate(d);
    });
    PStdT->hide();
    layout->addWidget(PStdT);

    // The page stack takes stretch 1, so all spare height goes to the pages and the bars keep
    // their own heights.
    layout->addWidget(PC, 1);

    BMBarDBNav = new QToolBar(QStringLiteral("Gezgin"), this);
    BMBarDBNav->setObjectName(QStringLiteral("BMBarDBNav"));
    BMBarDBNav->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BMBarDBNav->addAction(AIlkKayit);
    BMBarDBNav->addAction(AOnceki);
    // Starts as "0/0" until the form sets the record position.
    mnuRecInfo = new QLabel(QStringLiteral("0/0"), BMBarDBNav);
    mnuRecInfo->setObjectName(QStringLiteral("mnuRecInfo"));
    mnuRecInfo->setMinimumWidth(80);
    mnuRecInfo->setAlignment(Qt::AlignCenter);
    BMBarDBNav->addWidget(mnuRecInfo);
    BMBarDBNav->addAction(ASonraki);
    BMBarDBNav->addAction(ASonKayit);
    BMBarDBNav->addSeparator();
    BMBarDBNav->addAction(AGruplama);
    BMBarDBNav->addAction(AGrupAltBilgi);
    BMBarDBNav->addAction(AAltBilgi);
    BMBarDBNav->addAction(AGFilitre);
    layout->addWidget(BMBarDBNav);

    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBarPanel0 = new QLabel(SBar);
    SBarPanel0->setObjectName(QStringLiteral("SBPanel0"));
    SBarPanel0->setFixedWidth(500);
    SBarPanel1 = new QLabel(SBar);
    SBarPanel1->setObjectName(QStringLiteral("SBPanel1"));
    SBarPanel1->setFixedWidth(500);
    SBar->addWidget(SBarPanel0);
    SBar->addWidget(SBarPanel1);
    SBar->hide();
    layout->addWidget(SBar);
}

// Fills mnuAraclar, which buildBars makes, so this runs after buildBars.
void TFStdDev::buildMenus()
{
    QMenu *t = mnuAraclar;
    t->addAction(AKayitGecmisi);
    t->addAction(AYetkiler);
    t->addAction(ARaporlama);
    t->addAction(btnKaydetYeni);
    t->addAction(btnFormKapat);
    t->addSeparator();
    t->addAction(ATumunuSec);
    t->addAction(ATumBirak);
    t->addAction(ACopyClip);
    t->addAction(mnuListeyiClipboardYapistir);
    t->addSeparator();
    t->addAction(AFormTasAc);
    t->addAction(AFormDizayn);
    t->addAction(AZorunlu);
    t->addAction(AFormSil);
    t->addAction(AKolonTasSifirla);
    t->addSeparator();
    t->addAction(AOtoKolonGenis);
    t->addAction(AEkranaSig);
    t->addAction(AFormTasKaydet);
    t->addAction(btnFormBoyutlariniKaydet);
    t->addAction(AOtoEdit);
    // The language submenu is owned by mnuAraclar; ATurkish is set apart from the other languages
    // by the separator.
    mnuDil = t->addMenu(QStringLiteral("Dili Değiştir"));
    mnuDil->setObjectName(QStringLiteral("mnuDil"));
    mnuDil->addAction(ADilTablo);
    mnuDil->addAction(AEnglish);
    mnuDil->addAction(AGerman);
    mnuDil->addAction(ARussian);
    mnuDil->addSeparator();
    mnuDil->addAction(ATurkish);
    t->addAction(AMenuTasarim);
}

// A null widget is ignored; the first widget added reveals the panel, and later ones stack below
// it in the order of the calls.
void TFStdDev::addListTopWidget(QWidget *widget)
{
    if (!widget)
        return;
    ListTopLayout->addWidget(widget);
    ListTopPanel->show();
}

void TFStdDev::addRecordWidget(QWidget *widget, int stretch)
{
    if (!Panel3 || !widget)
        return;
    widget->setParent(Panel3);
    // The widget goes in at cxStdRGrid's current index, which moves down by one each time. With
    // the grid first, the first call inserts at 0 and the second at 1, so added widgets keep the
    // order of the calls, all above the standard grid.
    m_panel3Layout->insertWidget(m_panel3Layout->indexOf(cxStdRGrid), widget, stretch);
}

QFormLayout *TFStdDev::recordForm()
{
    // The form layout is made once, on the first call, and placed where addRecordWidget puts it
    // then; widgets added later with addRecordWidget go below it. Without Panel3 the result is
    // null.
    if (!m_recordForm && Panel3) {
        // The box starts without a parent; addRecordWidget gives it Panel3.
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("RecordFields"));
        m_recordForm = new QFormLayout(box);
        addRecordWidget(box);
    }
    return m_recordForm;
}

void TFStdDev::bindField(QWidget *editor, const QString &field)
{
    m_binder->bind(editor, field);
}

void TFStdDev::setBranchBoxVisible(bool visible)
{
    BESubelerAction->setVisible(visible);
}

bool TFStdDev::branchBoxVisible() const
{
    return BESubelerAction->isVisible();
}

QDate TFStdDev::dateOf(const QDateEdit *box)
{
    // A null box, or one holding the lowest date that stands for empty, gives an invalid QDate.
    return !box || box->date() == emptyDate() ? QDate() : box->date();
}

void TFStdDev::setDateOf(QDateEdit *box, const QDate &date)
{
    // An invalid date is stored as the lowest date, so the box shows blank; a null box is ignored.
    if (box)
        box->setDate(date.isValid() ? date : emptyDate());
}

void TFStdDev::applyDateBarDefault()
{
    const QDate today = Clock::today();
    // SDTP1's "tag" property picks the default range: 1 sets both boxes to today, 2 to the month
    // around today, 3 to the year, and any other value empties both. SDTP1 is set first, and when
    // that fires the change handler, SDTP2 is set right after anyway.
    switch (SDTP1->property("tag").toInt()) {
    case 1:
        setDateOf(SDTP1, today);
        setDateOf(SDTP2, today);
        break;
    case 2:
        setDateOf(SDTP1, MonthStart(today));
        setDateOf(SDTP2, MonthEnd(today));
        break;
    case 3:
        setDateOf(SDTP1, YearStart(today));
        setDateOf(SDTP2, YearEnd(today));
        break;
    default:
        setDateOf(SDTP1, QDate());
        setDateOf(SDTP2, QDate());
        break;
    }
}

void TFStdDev::setCaptionBar(const QString &text)
{
    mnuFormCaption->setText(text);
}

QVector<HarvestText> TFStdDev::extraHarvestTexts() const
{
    QVector<HarvestText> texts;
    // Each field label becomes a text named with the list dataset's name followed by the field
    // name: for a dataset named Q1 and a field KOD that is Q1KOD.
    for (auto it = FieldLabels.constBegin(); it != FieldLabels.constEnd(); ++it)
        texts.append({tDBG->name() + it.key(), it.value(), false, QString()});
    // In a steady order, whatever the hash's.
    std::sort(texts.begin(), texts.end(), [](const HarvestText &a, const HarvestText &b) { return a.name < b.name; });
    return texts;
}

bool TFStdDev::applyFieldTranslation(const QString &component, const QString &translation)
{
    const QString prefix = tDBG->name();
    // The component must start with the list dataset's name, in any letter case, and be longer
    // than it: with Q1 as the prefix, q1KOD gives the field KOD, and Q1 alone is refused.
    if (component.size() <= prefix.size() || !component.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    const QString field = component.mid(prefix.size());
    setFieldLabel(field, translation);
    // The label is stored in any case, but a column caption changes only when the list grid has a
    // column of that field; the result is true either way.
    if (DBG->columnOf(field) >= 0)
        DBG->setColumnCaption(field, translation);
    return true;
}

void TFStdDev::setTranslatedCaption(const QString &caption)
{
    setWindowTitle(caption);
    setCaptionBar(caption);
}

void TFStdDev::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first, then the caption's width follows.
    TFormML::resizeEvent(event);
    // The caption bar follows the form's width.
    mnuFormCaption->setFixedWidth(qMax(60, width() - 260));
}

void TFStdDev::connectGrid()
{
    connect(DBG, &DataGrid::filterChanged, this, &TFStdDev::onGridFilterChanged);
    connect(DBG, &DataGrid::filterError, this, [](const QString &message) { ShowStatus(message, 0); });
    connect(DBG, &DataGrid::sortChanged, this, &TFStdDev::onGridSortChanged);
    connect(DBG, &DataGrid::currentRowChanged, this, &TFStdDev::onGridCurrentRowChanged);
    connect(DBG, &DataGrid::rowDoubleClicked, this, [this](int) { AYenile->trigger(); });
    // Enter on the last cell adds a row only where adding is allowed (trigger() ignores the enable state).
    connect(DBG, &DataGrid::enterAtLastColumn, this, [this] {
        if (AEkle->isEnabled())
            AEkle->trigger();
    });
    // The guard's scope closes before the grid is synced; an inactive dataset or a failed append
    // returns without touching the grid, and otherwise editing starts on the appended record's
    // row.
    connect(DBG, &DataGrid::insertRequested, this, [this] {
        // The new-item row of a list edited in the grid.
        {
            RowGuard guard(this);
            if (!tDBG->Active() || !tDBG->Append())
                return;
        }
        syncGridToDataSet();
        DBG->editCell(tDBG->RecNo());
    });
    connect(dsDBG, &TDDSetModel::changeFailed, this, [](const QString &message) { ShowInfo(message); });
    // After the grid has rebuilt its columns from a newly opened dataset.
    connect(dsDBG, &QAbstractItemModel::modelReset, this, [this] { columnsFromFields(DBG, tDBG); });
    connect(TabG, &QTabBar::currentChanged, this, &TFStdDev::onTabChanged);
    connect(DBD, &DataGrid::filterChanged, this, [this](const GridFilterList &filter) {
        // The detail grid's filter becomes SQL in the dataset's user filter, and the dataset is
        // reopened with it; without a detail dataset the change is ignored.
        if (!DetailDataSet)
            return;
        const GridFilterSqlResult r = GridFilterToSql(filter, DBD->fieldSet());
        // When the filter cannot become SQL, the error goes to the status bar and the dataset
        // keeps its previous filter.
        if (!r.ok()) {
            ShowStatus(r.error, 0);
            return;
        }
        DetailDataSet->eFilterUser = r.sql;
        ReopenDataSet(*DetailDataSet);
    });
    // Same as the detail grid, for the record page's grid and dataset.
    connect(RDBD, &DataGrid::filterChanged, this, [this](const GridFilterList &filter) {
        if (!RecordDataSet)
            return;
        const GridFilterSqlResult r = GridFilterToSql(filter, RDBD->fieldSet());
        if (!r.ok()) {
            ShowStatus(r.error, 0);
            return;
        }
        RecordDataSet->eFilterUser = r.sql;
        ReopenDataSet(*RecordDataSet);
    });
}

void TFStdDev::applyRowStyles()
{
    TFSDM *dm = TFSDM::instance();
    // Without the data module instance the grids keep their fonts.
    if (!dm)
        return;
    const GridRowStyles &styles = dm->gridStyles;
    for (DataGrid *grid : {DBG, RDBD, DBD}) {
        if (!grid)
            continue;
        QFont font = grid->font();
        font.setBold(styles.bold());
        // Bold always follows the styles; a point size of zero or less keeps the grid's own size.
        if (styles.rowPointSize > 0)
            font.setPointSize(styles.rowPointSize);
        grid->setRowFont(font);
    }
}

void TFStdDev::buildTabs()
{
    // A tab width of zero or less leaves the tabs at their natural width.
    if (Settings.tabWidth > 0)
        TabG->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(Settings.tabWidth));
    // Without a tab field, or when the strip yields no captions, the tabs are left as they are and
    // stay hidden.
    if (Settings.tabField.isEmpty())
        return;
    const QStringList captions = TabStrip::build(Settings.tabField, Settings.tabSql, Settings.tabs);
    if (captions.isEmpty())
        return;
    if (!Settings.tabSql.isEmpty())
        TabG->setFixedHeight(24);
    // The blocker keeps onTabChanged from running while the old tabs are removed and the new ones
    // added; each call replaces all tabs.
    const QSignalBlocker block(TabG);
    while (TabG->count() > 0)
        TabG->removeTab(0);
    for (const QString &c : captions)
        TabG->addTab(c);
    TabG->show();
}
