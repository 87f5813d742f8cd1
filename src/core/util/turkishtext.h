#pragma once
#include <QString>

// Turkish words for numbers, and Turkish letters for systems that take ASCII only.

// An amount in Turkish words, as on a cheque: "…TL-…KR".
QString CurrencyText(double amount);
// A whole number in Turkish words (empty for zero and below).
QString TurkishNumberWords(double value);
// The text with Turkish letters replaced by their plain ASCII neighbours (ş → s, İ → I …).
QString AsciiTurkish(const QString &text);
