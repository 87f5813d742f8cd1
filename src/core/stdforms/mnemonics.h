#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

// The underlined letters of a form's captions ("&Kaydet", "Clo&se"): Alt with that letter runs the
// caption's command, so two captions of one form must never mark the same letter.

// The letter a caption marks, upper-cased as the key is; a null QChar when it marks none ("&&" is a
// plain "&").
QChar MnemonicLetter(const QString &caption);

// The captions with every mark unique, in order of priority: a caption keeps its letter while no
// earlier caption (nor "taken", upper-case letters the form uses otherwise) has it; else it takes the
// next free letter or digit of its own text after the marked one, round to its start, or loses its
// mark when none is free. Captions without a mark stay as they are and take no letter.
QStringList UniqueMnemonics(const QStringList &captions, const QString &taken = QString());
