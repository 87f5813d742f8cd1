#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The help window of a dialog: the help text (read-only until "Yazılabilir Yap") and the user notes.
class TFHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TFHelp(const QString &componentName, QWidget *parent = nullptr);

    QTabWidget *Pages = nullptr;
    QPlainTextEdit *HelpText = nullptr;
    QPlainTextEdit *Notes = nullptr;
    QPushButton *BtnKaydet = nullptr;
    QPushButton *BtnClose = nullptr;

    // Loads both texts and shows the first page.
    void load();
    void makeWritable();
    // "Kaydet": both texts after a confirmation.
    void saveBoth();
    // "&Close": asks when the notes changed; No keeps the window open. True when it closed.
    bool closeWithNotes();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_name;
};
