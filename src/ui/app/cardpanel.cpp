/*
 * Builds the card panel's widgets in one horizontal row: a column of three card buttons, the
 * reservation status boxes with the rack switch, a two-page tab (OTO shows the chosen guest,
 * MANUAL takes a room and dates by hand) and the options box. Clicks on the buttons and status
 * boxes are registered as the components' own OnClick handlers and re-emitted as the panel's
 * signals, while the rack box and the tab change use plain Qt connections. showGuest keeps the
 * given guest in m_guest, which request() later copies into the write request together with the
 * current page and the option values.
 */
#include "ui/app/cardpanel.h"

#include "ui/formscript/componentevents.h"
#include "core/security/passwords.h"
#include "core/services/translate.h"
#include "core/util/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Every button made here is at least 40 pixels high; a caller that wants a normal-height button
// resets it, as the OTO page does for its clear button.
static QPushButton *button(const char *name, const char *text, QWidget *parent)
{
    auto *b = new QPushButton(Translate(QString::fromUtf8(text)), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(40);
    return b;
}

// Named, so that the form's translation rows find it.
static QLabel *label(const char *name, const char *text, QWidget *parent)
{
    auto *l = new QLabel(Translate(QString::fromUtf8(text)), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

static QCheckBox *checkBox(const char *name, const char *text, QWidget *parent)
{
    auto *c = new QCheckBox(Translate(QString::fromUtf8(text)), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

CardPanel::CardPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardPanel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);

    auto *buttons = new QVBoxLayout;
    SpeedButton1 = button("SpeedButton1", "Kart Yaz", this);
    SpeedButton2 = button("SpeedButton2", "Kart Oku", this);
    SpeedButton3 = button("SpeedButton3", "Kart Sil", this);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    row->addLayout(buttons);

    auto *middle = new QVBoxLayout;
    GBDurum = new QGroupBox(Translate(QStringLiteral("Rezervasyon Durumu")), this);
    GBDurum->setObjectName(QStringLiteral("GBDurum"));
    auto *durum = new QHBoxLayout(GBDurum);
    cbRez = checkBox("cbRez", "Rezervasyonlar", GBDurum);
    cbRez->setChecked(true);
    cbCin = checkBox("cbCin", "Konaklayanlar", GBDurum);
    durum->addWidget(cbRez);
    durum->addWidget(cbCin);
    middle->addWidget(GBDurum);
    cbRack = checkBox("cbRack", "Rack Halinde", this);
    middle->addWidget(cbRack);
    middle->addStretch();
    row->addLayout(middle);

    PCKartYaz = new QTabWidget(this);
    PCKartYaz->setObjectName(QStringLiteral("PCKartYaz"));
    tbMisafir = new QWidget(PCKartYaz);
    tbMisafir->setObjectName(QStringLiteral("tbMisafir"));
    auto *oto = new QVBoxLayout(tbMisafir);
    lblGuest = new QLabel(tbMisafir);
    lblGuest->setObjectName(QStringLiteral("lblGuest"));
    // The chosen guest's room, name and dates: data, never a text to translate.
    lblGuest->setProperty("Tag", 7);
    QFont bold = lblGuest->font();
    bold.setBold(true);
    lblGuest->setFont(bold);
    oto->addWidget(lblGuest);
    auto *cardRow = new QHBoxLayout;
    edtKartNo = new QLineEdit(tbMisafir);
    edtKartNo->setObjectName(QStringLiteral("edtKartNo"));
    // Read-only and masked, so the card number only changes through showGuest and never appears in
    // clear text.
    edtKartNo->setReadOnly(true);
    edtKartNo->setEchoMode(QLineEdit::Password);
    cxButton1 = button("cxButton1", "Kart No Sil", tbMisafir);
    // Reset to no minimum so the clear button stays the height of the line edit beside it.
    cxButton1->setMinimumHeight(0);
    cardRow->addWidget(edtKartNo);
    cardRow->addWidget(cxButton1);
    oto->addLayout(cardRow);
    PCKartYaz->addTab(tbMisafir, QStringLiteral("OTO"));

    tb2 = new QWidget(PCKartYaz);
    tb2->setObjectName(QStringLiteral("tb2"));
    auto *manual = new QFormLayout(tb2);
    edtOdano = new QLineEdit(QStringLiteral("01001"), tb2);
    edtOdano->setObjectName(QStringLiteral("edtOdano"));
    dtCin = new QDateTimeEdit(tb2);
    dtCin->setObjectName(QStringLiteral("dtCin"));
    dtCin->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    dtCout = new QDateTimeEdit(tb2);
    dtCout->setObjectName(QStringLiteral("dtCout"));
    dtCout->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    manual->addRow(label("lblOdaNo", "Oda No", tb2), edtOdano);
    manual->addRow(label("lblGelis", "Geliş Tarihi", tb2), dtCin);
    manual->addRow(label("lblAyrilis", "Ayrılış Tarihi", tb2), dtCout);
    PCKartYaz->addTab(tb2, QStringLiteral("MANUAL"));
    row->addWidget(PCKartYaz, 1);

    GBSecenekler = new QGroupBox(Translate(QStringLiteral("Seçenekler")), this);
    GBSecenekler->setObjectName(QStringLiteral("GBSecenekler"));
    auto *options = new QFormLayout(GBSecenekler);
    cbDeadBolt = checkBox("cbDeadBolt", "DeadBolt", GBSecenekler);
    cbPublicDoor = checkBox("cbPublicDoor", "Public Door", GBSecenekler);
    cbDai = new QComboBox(GBSecenekler);
    cbDai->setObjectName(QStringLiteral("cbDai"));
    // Eleven items whose text equals their index, so request() can pass the index straight on as
    // the priority; index 5 starts selected and shows "5".
    for (int i = 0; i <= 10; ++i)
        cbDai->addItem(QString::number(i));
    cbDai->setCurrentIndex(5);
    options->addRow(cbDeadBolt);
    options->addRow(cbPublicDoor);
    options->addRow(label("lblOncelik", "Öncelik", GBSecenekler), cbDai);
    cbMaster = checkBox("cbMaster", "Master", GBSecenekler);
    cbKlima = checkBox("cbKlima", "Klima", GBSecenekler);
    cbMaster->hide();
    cbKlima->hide();
    row->addWidget(GBSecenekler);

    // The clicks' own handlers: a form script bound to OnClick may run before, after or instead.
    const auto onClick = [](QAbstractButton *b, std::function<void()> run) {
        ComponentEvents::of(b)->setOwnHandler(QStringLiteral("OnClick"), std::move(run));
    };
    onClick(SpeedButton1, [this] { writeCard(); });
    onClick(SpeedButton2, [this] { readCard(); });
    onClick(SpeedButton3, [this] { eraseCard(); });
    onClick(cxButton1, [this] { clearCardNumber(); });
    onClick(cbRez, [this] { statusChanged(); });
    onClick(cbCin, [this] { statusChanged(); });
    // The rack switch and the tab change go through plain Qt signals, so no form script OnClick
    // wraps them.
    connect(cbRack, &QCheckBox::toggled, this, &CardPanel::rackChanged);
    connect(PCKartYaz, &QTabWidget::currentChanged, this, &CardPanel::PCKartYazChange);
}

void CardPanel::PCKartYazChange(int index)
{
    // Only a move onto the MANUAL page is guarded; moving back to OTO asks nothing.
    if (PCKartYaz->widget(index) != tb2)
        return;
    if (!AskPassword(QStringLiteral("Manuel Kart Sifresi"))) {
        // Blocked so the forced move back to OTO emits no second currentChanged to this method or
        // to any other receiver.
        const QSignalBlocker block(PCKartYaz);
        PCKartYaz->setCurrentWidget(tbMisafir);
    }
    // After the check both date fields are reset from the clock: arrival becomes now and departure
    // the same time one day later, for example 14:30 today and 14:30 tomorrow.
    const QDateTime now = Clock::now();
    dtCin->setDateTime(now);
    dtCout->setDateTime(now.addDays(1));
}

void CardPanel::showGuest(const GuestRow &guest, const QString &name, const QDateTime &arrival)
{
    m_guest = guest;
    // An absent guest clears both the label and the card number, while m_guest still takes the
    // empty row, so request() carries no earlier guest.
    if (!guest.present) {
        lblGuest->clear();
        edtKartNo->clear();
        return;
    }
    // Two lines: room, two spaces and name, then the arrival date from the caller with the time
    // from CISAATI, a dash, the departure date with the COSAATI time, and SIRA after a slash; room
    // 101 with SIRA 2 gives "101  name" above a line ending in "/ 2".
    lblGuest->setText(guest.ODANO + QStringLiteral("  ") + name + QStringLiteral("\n")
                      + arrival.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
                      + guest.CISAATI.time().toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ")
                      + guest.COUTTARIHI.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
                      + guest.COSAATI.time().toString(QStringLiteral("HH:mm")) + QStringLiteral("   / ")
                      + QString::number(guest.SIRA));
    edtKartNo->setText(guest.MKARTNO);
}

CardWriteRequest CardPanel::request() const
{
    CardWriteRequest r;
    // Any page other than MANUAL counts as OTO.
    r.page = PCKartYaz->currentWidget() == tb2 ? CardWriteRequest::Page::Manual : CardWriteRequest::Page::Oto;
    r.guest = m_guest;
    // The manual fields are copied whichever page is shown, alongside the page value.
    r.manualRoom = edtOdano->text();
    r.manualStart = dtCin->dateTime();
    r.manualEnd = dtCout->dateTime();
    r.deadBolt = cbDeadBolt->isChecked();
    r.publicDoor = cbPublicDoor->isChecked();
    r.priority = cbDai->currentIndex();
    return r;
}
