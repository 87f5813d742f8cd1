#pragma once
#include <QString>
#include <QStringList>

class TKorvaneDB;

// A card opens one guest's door: once it is written for a guest, every other guest who still holds
// its number (MKARTNO) loses it. The statements clear each such guest's number and write the audit
// row the dataset writes for that change. Nothing for a card without a number of its own (empty,
// blanks or FFFFFFFF), which names no one card.
QStringList ReleaseCardStatements(TKorvaneDB &db, const QString &cardNumber, qint64 kno, qint64 sira);
