#pragma once
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

// Turns what is typed into capitals (Turkish rules: i → İ), as the boxes of the sign-in do: a code or
// password stored here is one the sign-in can match.
class UpperCaseLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isLetter()) {
            QKeyEvent upper(event->type(), event->key(), event->modifiers(), QLocale(QLocale::Turkish).toUpper(text),
                            event->isAutoRepeat(), ushort(event->count()));
            QLineEdit::keyPressEvent(&upper);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};
