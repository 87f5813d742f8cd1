/*
 * Builds the station's confirmation and information dialog. It shows a centred, word-wrapped
 * message over a Yes button, with a No button shown only for questions. Yes is the default and
 * accepts; No rejects. The width is 420, and the height grows with the message's length. A
 * double-click on the label is caught by the dialog's own filter, which translates the message
 * again with translation confirmation switched on for that one call.
 */
#include "ui/dialogs/tfconfirmmsgform.h"
#include "ui/dialogs/qtuserdialogs.h"

#include "core/datamodule/paramstore.h"
#include "core/services/translate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFConfirmMsgForm::TFConfirmMsgForm(const QString &message, bool question, QWidget *parent)
    : QDialog(parent), m_message(message)
{
    setObjectName(QStringLiteral("FConfirmMsgForm"));
    setWindowTitle(QStringLiteral("Zeltu Software"));
    auto *layout = new QVBoxLayout(this);
    // BreakableText lets long runs without spaces wrap inside the fixed width.
    LblMsg = new QLabel(BreakableText(message), this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setAlignment(Qt::AlignCenter);
    LblMsg->setWordWrap(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    LblMsg->setFont(f);
    // The dialog filters its own label's events; see eventFilter.
    LblMsg->installEventFilter(this);
    layout->addWidget(LblMsg, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // An information has nothing to say yes to: its one button is "Tamam".
    btnYes = new QPushButton(Translate(question ? QStringLiteral("&Evet") : QStringLiteral("&Tamam")), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    btnNo = new QPushButton(Translate(QStringLiteral("&Hayır")), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setVisible(question);
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
    // The width stays fixed at 420 whatever the message's length.
    resize(420, heightFor(message, BaseHeight));
}

int TFConfirmMsgForm::heightFor(const QString &message, int baseHeight)
{
    // The height grows by 30 pixels for each full 50 characters. For example, a 120-character
    // message adds 60 to the base height, and 49 characters add nothing.
    return baseHeight + 30 * (message.size() / 50);
}

bool TFConfirmMsgForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click translates the message again with the translation confirmation switched on.
    if (watched == LblMsg && event->type() == QEvent::MouseButtonDblClick) {
        // The parameter is 1 only around this one Translate call and is written as 0 afterwards,
        // whatever it held before.
        WriteParam(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"), QStringLiteral("1"));
        // The stored original message is translated, not the label's text, which already holds
        // break characters.
        LblMsg->setText(BreakableText(Translate(m_message)));
        WriteParam(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"), QStringLiteral("0"));
        // Returning true consumes the double-click so the label does not handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
