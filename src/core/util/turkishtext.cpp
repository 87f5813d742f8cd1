/*
 * Spells whole numbers in Turkish words run together, builds cheque-style lira and kuruş text from
 * them, and swaps Turkish letters for ASCII ones.
 */
#include "core/util/turkishtext.h"

#include <cmath>

static QString groupWords(int n)
{
    static const char *const ones[] = {"", "Bir", "İki", "Üç", "Dört", "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
    static const char *const tens[] = {"",     "On",     "Yirmi",  "Otuz",   "Kırk",
                                       "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};
    // Words for 0 to 999 by hundreds, tens and units; a lone hundred is "Yüz", not "BirYüz", and
    // 245 gives "İkiYüzKırkBeş".
    const int a = n / 100, b = (n / 10) % 10, c = n % 10;
    QString s;
    if (a == 1)
        s += QStringLiteral("Yüz");
    else if (a > 1)
        s += QString::fromUtf8(ones[a]) + QStringLiteral("Yüz");
    s += QString::fromUtf8(tens[b]);
    s += QString::fromUtf8(ones[c]);
    return s;
}

QString TurkishNumberWords(double value)
{
    // Also catches NaN, since every comparison with NaN is false.
    if (!(value > 0))
        return QString();
    const double rounded = std::nearbyint(value);
    if (rounded <= 0)
        return QString();
    QString digits = QString::number(rounded, 'f', 0);
    // Five three-digit groups cover 15 digits: 1234567 pads to groups 0,0,1,234,567 and gives
    // "BirMilyonİkiYüzOtuzDörtBinBeşYüzAltmışYedi".
    digits = digits.rightJustified(15, QLatin1Char('0')).right(15);
    int groups[5];
    for (int i = 0; i < 5; ++i)
        groups[i] = digits.midRef(i * 3, 3).toInt();
    QString out = groupWords(groups[4]);
    // As with hundreds, one thousand is "Bin" alone.
    if (groups[3] == 1)
        out.prepend(QStringLiteral("Bin"));
    else if (groups[3] > 1)
        out.prepend(groupWords(groups[3]) + QStringLiteral("Bin"));
    if (groups[2] > 0)
        out.prepend(groupWords(groups[2]) + QStringLiteral("Milyon"));
    if (groups[1] > 0)
        out.prepend(groupWords(groups[1]) + QStringLiteral("Milyar"));
    if (groups[0] > 0)
        out.prepend(groupWords(groups[0]) + QStringLiteral("Trilyon"));
    return out;
}

QString CurrencyText(double amount)
{
    double whole = std::trunc(amount);
    // Halves to the even neighbour, as the default rounding mode does.
    double kurus = std::nearbyint((amount - whole) * 100.0);
    // A fraction that rounds to a full lira is carried: 5.999 gives 100 kuruş, so the text is
    // "AltıTL-KR", zero kuruş leaving its words empty.
    if (kurus == 100) {
        whole += 1;
        kurus = 0;
    }
    return TurkishNumberWords(whole) + QStringLiteral("TL-") + TurkishNumberWords(kurus) + QStringLiteral("KR");
}

QString AsciiTurkish(const QString &text)
{
    static const QString from = QStringLiteral("çÇşŞıİğĞüÜöÖ");
    static const QString to = QStringLiteral("cCsSiIgGuUoO");
    QString s = text;
    // Each letter maps to the one at the same position in the second string, so the length never
    // changes.
    for (int i = 0; i < s.size(); ++i) {
        const int at = from.indexOf(s.at(i));
        if (at >= 0)
            s[i] = to.at(at);
    }
    return s;
}
