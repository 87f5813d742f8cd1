#include "ui/app/tfmain.h"
#include "ui/app/cardpanel.h"
#include "ui/app/sqltracememo.h"

#include "core/cards/keycardobjects.h"
#include "ui/config/tfconfig.h"
#include "core/console/guestlist.h"
#include "core/datamodule/runvalues.h"
#include "core/dialogs/userdialogs.h"
#include "ui/formscript/componentevents.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "core/security/passwords.h"
#include "core/security/rights.h"
#include "core/security/signin.h"
#include "core/security/systemsettings.h"
#include "ui/security/tflogin.h"
#include "ui/security/tfsistemsifresi.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formtabhost.h"
#include "core/services/translate.h"
#include "core/util/programfolder.h"

#include "core/database/sqldialect.h"
#include "core/dataset/ddsetmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TFMain::TFMain(QWidget *parent) : TFStdDev(parent), m_cards(new CardOperations())
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(Run().applicationTitle);
    setWindowFlags(Qt::Window);

    Cards = new CardPanel(this);
    addListTopWidget(Cards);
    connect(Cards, &CardPanel::writeCard, this, &TFMain::SpeedButton1Click);
    connect(Cards, &CardPanel::readCard, this, &TFMain::SpeedButton2Click);
    connect(Cards, &CardPanel::eraseCard, this, &TFMain::SpeedButton3Click);
    connect(Cards, &CardPanel::clearCardNumber, this, &TFMain::cxButton1Click);
    connect(Cards, &CardPanel::statusChanged, this, [this] {
        m_start = GuestList::Place();
        reopenGuestList();
    });
    connect(Cards, &CardPanel::rackChanged, this, &TFMain::cbRackClick);
    connect(this, &TFStdDev::dataStateChanged, this, &TFMain::showCurrentGuest);
    // A click on the row the list already stands on moves no record but chooses that guest.
    connect(DBG, &DataGrid::currentRowChanged, this, [this] { showCurrentGuest(); });

    mnuAyarlar = StdMenu->addMenu(Translate(QStringLiteral("Ayarlar")));
    mnuAyarlar->setObjectName(QStringLiteral("mnuAyarlar"));
    const auto item = [this](QAction *&action, const char *name, const char *caption, void (TFMain::*slot)()) {
        action = mnuAyarlar->addAction(Translate(QString::fromUtf8(caption)));
        action->setObjectName(QLatin1String(name));
        ComponentEvents::of(action)->setOwnHandler(QStringLiteral("OnClick"), [this, slot] { (this->*slot)(); });
    };
    item(almaParametreleri1, "almaParametreleri1", "Çalışma Parametreleri", &TFMain::almaParametreleri1Click);
    item(BilgisayarParametreleri1, "BilgisayarParametreleri1", "Bilgisayar Parametreleri",
         &TFMain::BilgisayarParametreleri1Click);
    item(YetkilendirmeKartnOku1, "YetkilendirmeKartnOku1", "Yetkilendirme Kartını Oku",
         &TFMain::YetkilendirmeKartnOku1Click);
    item(KaleKilitOdaNo1, "KaleKilitOdaNo1", "Kapı Kilit Oda Tanımları", &TFMain::KaleKilitOdaNo1Click);
    item(AnahtarLogKayt1, "AnahtarLogKayt1", "Anahtar Log Kayıt Listesi", &TFMain::AnahtarLogKayt1Click);
    item(KullaniciTanimlari1, "KullaniciTanimlari1", "Kullanıcı Tanımları", &TFMain::KullaniciTanimlari1Click);
    // The console's status line holds only this notice: the standard form's panels stay hidden, and
    // a long notice never widens the window.
    statusPanel(0)->hide();
    statusPanel(1)->hide();
    lblSistemSifresi = new QLabel(formStatusBar());
    lblSistemSifresi->setObjectName(QStringLiteral("lblSistemSifresi"));
    lblSistemSifresi->setProperty("Tag", 7);   // a sentence, translated when it is set
    lblSistemSifresi->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    formStatusBar()->addWidget(lblSistemSifresi, 1);
    item(SistemSifresi1, "SistemSifresi1", "Sistem Şifresi", &TFMain::SistemSifresi1Click);
    item(GuvenlikSistemi1, "GuvenlikSistemi1", "Güvenlik Sistemi Devrede", &TFMain::GuvenlikSistemi1Click);
    GuvenlikSistemi1->setCheckable(true);
    // The check shows the stored switch, also after another station changed it.
    connect(mnuAyarlar, &QMenu::aboutToShow, this,
            [this] { GuvenlikSistemi1->setChecked(IsSignedIn() && RightsSystemActive()); });

    // The trace memo of high rights levels, under the list, behind a handle that sizes the two; the
    // list keeps five rows in view however small the window.
    DBG->setMinimumVisibleRows(5);
    auto *split = new QSplitter(Qt::Vertical, TSG);
    split->setObjectName(QStringLiteral("SplitSQL"));
    split->setChildrenCollapsible(false);
    if (auto *pageLayout = qobject_cast<QVBoxLayout *>(TSG->layout())) {
        const int at = pageLayout->indexOf(DBG);
        pageLayout->removeWidget(DBG);
        pageLayout->insertWidget(at, split, 1);
    }
    split->addWidget(DBG);
    mmoSQL = new QPlainTextEdit(split);
    mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
    mmoSQL->setReadOnly(true);
    mmoSQL->hide();
    split->addWidget(mmoSQL);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({600, 120});
    m_traceMemo = std::make_unique<ScopedService<SqlTraceView>>(std::make_shared<SqlTraceMemo>(this));

    PCForms = new FormTabHost(this);
    if (auto *formLayout = qobject_cast<QVBoxLayout *>(layout()))
        formLayout->addWidget(PCForms);
    m_tabHost = std::make_unique<ScopedService<FormTabHost>>(*PCForms);

    signIn = [this]() {
        TFLogin login(this);
        return login.exec() == QDialog::Accepted;
    };
    // Queued: the sign-in runs in the first showing, before the event loop, where a plain exit
    // would be lost.
    endProgram = []() { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
    // A request for a reservation the hotel does not have is refused (and shown as the console shows it).
    m_requests.checkRequest = [](qint64 reservationNumber) { return GuestList::requestRefusal(reservationNumber); };
    connect(&m_requests, &ReservationRequestServer::showReservation, this, &TFMain::requestReservation);
    connect(&m_requests, &ReservationRequestServer::requestExpired, this, [](qint64 reservationNumber) {
        Dialogs().showStatus(Translate(QStringLiteral("Zamanında karşılanamayan rezervasyon isteği gösterilmedi: "))
                                 + QString::number(reservationNumber),
                             0);
    });
    connect(&m_requests, &ReservationRequestServer::tookOver, this, [] {
        Dialogs().showStatus(
            Translate(QStringLiteral("Diğer programların rezervasyon istekleri artık bu pencereye gelir.")), 0);
    });
    // A box of another form (a list opened from the menu) ends without telling the console: the waiting
    // requests look again now and then.
    m_requestRetry = new QTimer(this);
    m_requestRetry->setInterval(200);
    connect(m_requestRetry, &QTimer::timeout, this, &TFMain::showWaitingRequests);
    resize(1100, 720);
}

TFMain::~TFMain() = default;

void TFMain::setCardOperations(std::unique_ptr<CardOperations> operations)
{
    m_cards = std::move(operations);
}

void TFMain::FormCreate()
{
    // The console's own view and tables first, then the standard creation.
    EnsureKeyCardObjects();
    // The guest list is read here, never edited: the view cannot take changes.
    tDBG->ReadOnly = true;
    TFStdDev::FormCreate();
}

void TFMain::tDBGBeforeOpen()
{
    GuestList::configure(*tDBG, Cards->cbRez->isChecked(), Cards->cbCin->isChecked());
    if (!m_start.found)
        return;
    if (tDBG->eFilterUser != m_startUserFilter || !GuestList::isDefaultOrder(tDBG->eOrder)) {
        m_start = GuestList::Place();
        return;
    }
    // Uncapped: the reservation may lie deep among its room's rows; the list is read as it scrolls.
    tDBG->eFilter += QStringLiteral(" AND ") + GuestList::startFilter(m_start, Cards->cbCin->isChecked());
    tDBG->eTop.clear();
}

void TFMain::formShow()
{
    const Busy busy(this);
    // The first showing: sign-in, then the standard showing, then the encoder.
    if (signIn && !signIn()) {
        // Nobody signed in: the console is never usable; the program ends.
        m_endRequested = true;
        QTimer::singleShot(0, this, [this] { hide(); });
        if (endProgram)
            endProgram();
        return;
    }
    // The language is known now: every window's title ends in the program's name in it.
    QApplication::setApplicationDisplayName(Translate(Run().applicationTitle));
    setWindowTitle(Run().applicationTitle);
    Cards->PCKartYaz->setCurrentWidget(Cards->tbMisafir);
    TFStdDev::formShow();
    mmoSQL->setVisible(User().rightsLevel > 5);
    showSystemPasswordNotice();
    showCurrentGuest();
    m_cards->startupCheck();
}

void TFMain::ColumnsCreated(DataGrid *grid)
{
    if (grid == DBG)
        setUpGuestColumns();
}

void TFMain::setUpGuestColumns()
{
    ApplyColumnDesign(*DBG,
                      {
                          {"KNO", "KNo", false},
                          {"MID", "Misafir Id", false},
                          {"ADI", "Misafir Adı", true},
                          {"ODANO", "Oda No", true},
                          {"CITARIHI", "Geliş Tarihi", true},
                          {"COUTTARIHI", "Ayrılış Tarihi", true},
                          {"CISAATI", "Geliş Saati", true},
                          {"COSAATI", "Ayrılış Saati", true},
                          {"MKARTNO", "Kart No", true},
                          {"SIRA", "Sıra No", true},
                          {"CITARIHI2", "", false},
                          {"SAAT", "", false},
                          {"ANAHTAR", "Anahtar Sayısı", true},
                      });
    DBG->setColumnKind(QStringLiteral("CISAATI"), GridFieldKind::DateTime, QStringLiteral("HH:MM"));
    DBG->setColumnKind(QStringLiteral("COSAATI"), GridFieldKind::DateTime, QStringLiteral("HH:MM"));
    DBG->setColumnMasked(QStringLiteral("MKARTNO"), true);
    DBG->setCardFields({QStringLiteral("ODANO"), QStringLiteral("SIRA"), QStringLiteral("CITARIHI"),
                        QStringLiteral("COUTTARIHI"), QStringLiteral("ADI"), QStringLiteral("MKARTNO")});
    DBG->setCardCaptionsVisible(false);
    // Guests with a card number (even a single blank) are drawn on peach.
    DBG->setCellStyler([](const GridCellInfo &cell, GridCellStyle &style) {
        const QVariant card = cell.value(QStringLiteral("MKARTNO"));
        if (!card.isNull() && !card.toString().isEmpty())
            style.background = ColorFromWindows(13557503);
    });
}

TFMain::GuestKey TFMain::selectedKey()
{
    GuestKey key;
    if (!tDBG || !tDBG->Active() || tDBG->IsEmpty())
        return key;
    const int row = DBG->currentRow();
    if (row < 0 || row != tDBG->RecNo())
        return key;
    key.kno = tDBG->FieldByName(QStringLiteral("KNO")).toLongLong();
    key.sira = tDBG->FieldByName(QStringLiteral("SIRA")).toLongLong();
    key.valid = true;
    return key;
}

GuestRow TFMain::currentGuest()
{
    // Only the row the grid shows as current, and only the guest the operator chose.
    const GuestKey key = selectedKey();
    if (!key.valid || !(key == m_chosen))
        return GuestRow();
    return GuestRowOf(*tDBG);
}

void TFMain::showCurrentGuest()
{
    // A row the operator moved to is the chosen guest; a list being reset or re-read chooses no one.
    if (!m_restoring) {
        const GuestKey key = selectedKey();
        if (key.valid)
            m_chosen = key;
    }
    const GuestRow guest = currentGuest();
    QString name;
    QDateTime arrival;
    if (guest.present) {
        name = tDBG->FieldByName(QStringLiteral("ADI")).toString();
        arrival = ParseSqlDateTime(tDBG->FieldByName(QStringLiteral("CITARIHI")));
    }
    Cards->showGuest(guest, name, arrival);
}

void TFMain::RefreshList()
{
    requery(false);
}

void TFMain::requery(bool reopen)
{
    const GuestKey chosen = m_chosen;
    m_restoring = true;
    if (reopen)
        ReopenDataSet(*tDBG);
    TFStdDev::RefreshList();
    m_chosen = chosen;
    restoreChosenGuest();
    m_restoring = false;
    RecordNoShow();
    updateActions();
    showCurrentGuest();
}

void TFMain::restoreChosenGuest()
{
    if (!tDBG->Active())
        return;
    const int kno = tDBG->FieldIndex(QStringLiteral("KNO"));
    const int sira = tDBG->FieldIndex(QStringLiteral("SIRA"));
    // A guest beyond the rows a list of hotel size reads is treated as gone (nothing selected)
    // rather than guessed.
    const int found = m_chosen.valid && kno >= 0 && sira >= 0
        ? tDBG->FindRow({kno, sira}, {QVariant(m_chosen.kno), QVariant(m_chosen.sira)})
        : -1;
    if (found < 0) {
        m_chosen = GuestKey();
        DBG->clearCurrentRow();
        return;
    }
    if (tDBG->RecNo() != found)
        tDBG->MoveTo(found);
    DBG->setCurrentRow(found);
}

void TFMain::reopenGuestList()
{
    requery(true);
}

void TFMain::SpeedButton1Click()
{
    const Busy busy(this);
    // The panel shows exactly the guest the card is written for.
    showCurrentGuest();
    CardWriteRequest request = Cards->request();
    request.guest = currentGuest();
    followCardOperation(m_cards->writeGuestCard(request));
}

void TFMain::followCardOperation(const CardOutcome &outcome)
{
    switch (outcome.list) {
    case GuestListAfter::Keep:
        break;
    case GuestListAfter::Refresh:
        // Read again, keeping the guest: what another station wrote shows at once.
        reopenGuestList();
        break;
    case GuestListAfter::Reopen:
        reopenGuestList();
        break;
    }
}

void TFMain::KapatExecute()
{
    close();
}

bool TFMain::FormCloseQuery()
{
    const Busy busy(this);
    if (m_endRequested)
        return true;
    if (!AskConfirm(QStringLiteral("Program Kapanacaktır ; Emin misiniz ?")))
        return false;
    return TFStdDev::FormCloseQuery();
}

void TFMain::SpeedButton2Click()
{
    const Busy busy(this);
    followCardOperation(m_cards->readCardDetails());
}

void TFMain::SpeedButton3Click()
{
    const Busy busy(this);
    m_cards->eraseCard();
}

void TFMain::cxButton1Click()
{
    const Busy busy(this);
    followCardOperation(m_cards->clearCardNumber(currentGuest()));
}

void TFMain::YetkilendirmeKartnOku1Click()
{
    const Busy busy(this);
    m_cards->readAuthorisationCard();
}

void TFMain::almaParametreleri1Click()
{
    const Busy busy(this);
    if (!AskSystemPassword())
        return;
    OpenConfigForm(GuestList::workingSettingsFilter(), this);
}

void TFMain::BilgisayarParametreleri1Click()
{
    const Busy busy(this);
    if (!AskSystemPassword())
        return;
    OpenConfigForm(GuestList::computerSettingsFilter(), this);
}

void TFMain::KaleKilitOdaNo1Click()
{
    const Busy busy(this);
    if (AskSystemPassword())
        PickFromTable(QStringLiteral("KAPIKILITODALAR"), QString(), QStringLiteral("Kapı Kilit Oda Tanimlari"), this);
}

void TFMain::AnahtarLogKayt1Click()
{
    const Busy busy(this);
    if (AskSystemPassword())
        PickFromTable(QStringLiteral("ANAHTARLOG"), QString(), QStringLiteral("Anahtar Log Kayitlari Listesi"), this);
}

void TFMain::KullaniciTanimlari1Click()
{
    const Busy busy(this);
    // The users and their groups, as a dialog: the system password, then rights level 5.
    if (AskSystemPassword())
        OpenFormAsDialog(QStringLiteral("TFUser"), 0, this);
}

void TFMain::SistemSifresi1Click()
{
    // The old password is asked in the dialog itself.
    if (!RequireSignedIn())
        return;
    TFSistemSifresi dialog(this);
    dialog.exec();
    showSystemPasswordNotice();
}

void TFMain::GuvenlikSistemi1Click()
{
    const bool wanted = GuvenlikSistemi1->isChecked();
    if (AskSystemPassword()) {
        QString error;
        if (SetRightsSystemActive(wanted, &error))
            ShowInfo(wanted ? QStringLiteral("Güvenlik sistemi devreye alındı")
                            : QStringLiteral("Güvenlik sistemi devreden çıkarıldı"));
        else
            ShowError(error);
    }
    GuvenlikSistemi1->setChecked(RightsSystemActive());
}

void TFMain::showSystemPasswordNotice()
{
    // The console shows no other status: its bar is there only while the notice is.
    const QString notice = IsSignedIn() ? SystemPasswordNotice() : QString();
    lblSistemSifresi->setText(notice);
    formStatusBar()->setVisible(!notice.isEmpty());
}

void TFMain::cbRackClick(bool rack)
{
    DBG->setViewMode(rack ? GridViewMode::Cards : GridViewMode::Table);
}

bool TFMain::listenForRequests(QString *error)
{
    // A second station of the home takes the requests over when the first ends.
    return m_requests.listen(ProgramFolder::path(), error, true);
}

TFMain::Busy::Busy(TFMain *form) : m_form(form)
{
    ++m_form->m_busy;
}

TFMain::Busy::~Busy()
{
    if (--m_form->m_busy == 0 && !m_form->m_waitingRequests.isEmpty())
        QTimer::singleShot(0, m_form, [form = m_form] { form->showWaitingRequests(); });
}

bool TFMain::canShowRequests() const
{
    return m_busy == 0 && !QApplication::activeModalWidget();
}

void TFMain::requestReservation(qint64 reservationNumber)
{
    if (!IsSignedIn())
        return;
    m_waitingRequests.append(reservationNumber);
    showWaitingRequests();
}

void TFMain::showWaitingRequests()
{
    while (!m_waitingRequests.isEmpty() && canShowRequests())
        showReservation(m_waitingRequests.takeFirst());
    if (m_waitingRequests.isEmpty())
        m_requestRetry->stop();
    else if (!m_requestRetry->isActive())
        m_requestRetry->start();
}

void TFMain::showReservation(qint64 reservationNumber)
{
    if (!IsSignedIn())
        return;
    const Busy busy(this);
    Cards->cbCin->setChecked(GuestList::isInHouse(reservationNumber));
    m_start = GuestList::Place();
    reopenGuestList();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // The first row of the reservation, read up to it (not the whole list); without one the list
    // stays where the reopening left it.
    const int kno = tDBG->FieldIndex(QStringLiteral("KNO"));
    int row = kno >= 0 ? tDBG->FindRow({kno}, {QVariant(reservationNumber)}) : -1;
    if (row < 0 && kno >= 0 && tDBG->Active() && GuestList::isDefaultOrder(tDBG->eOrder)) {
        // Beyond the capped list or the rows a search reads: the list again, from the reservation's place.
        const GuestList::Place place = GuestList::placeOf(*tDBG, reservationNumber);
        if (place.found) {
            m_start = place;
            m_startUserFilter = tDBG->eFilterUser;
            reopenGuestList();
            row = tDBG->FindRow({kno}, {QVariant(reservationNumber)}, place.searchRows);
        }
    }
    if (row >= 0)
        DBG->setCurrentRow(row);
    showCurrentGuest();
}
