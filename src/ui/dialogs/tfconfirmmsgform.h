#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The confirmation dialog of ShowInfo and AskConfirm (form name "FConfirmMsgForm").
class TFConfirmMsgForm : public QDialog
{
    Q_OBJECT
public:
    TFConfirmMsgForm(const QString &message, bool question, QWidget *parent = nullptr);

    QLabel *LblMsg = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;

    // Height grows by 30 pixels for every full 50 characters of the message.
    static int heightFor(const QString &message, int baseHeight);
    static constexpr int BaseHeight = 130;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_message;
};
