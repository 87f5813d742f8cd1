#include "tformml.h"

#include "translation/translate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>

void TranslateForm(QWidget *form)
{
    if (!form || !Translation::active())
        return;
    form->setWindowTitle(Translate(form->windowTitle()));
    for (QLabel *l : form->findChildren<QLabel *>())
        l->setText(Translate(l->text()));
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        b->setText(Translate(b->text()));
    for (QGroupBox *g : form->findChildren<QGroupBox *>())
        g->setTitle(Translate(g->title()));
    for (QTabWidget *t : form->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            t->setTabText(i, Translate(t->tabText(i)));
    for (QComboBox *c : form->findChildren<QComboBox *>())
        if (!c->isEditable())
            for (int i = 0; i < c->count(); ++i)
                c->setItemText(i, Translate(c->itemText(i)));
}

TFormML::TFormML(QWidget *parent) : QDialog(parent) {}

void TFormML::translationStep()
{
    TranslateForm(this);
}

void TFormML::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    translationStep();
    formShow();
}
