/*
 * Tests CurrencyText, which spells an amount in Turkish words as a lira part and a kuruş part
 * joined without spaces, TurkishNumberWords, and AsciiTurkish, which maps Turkish letters to their
 * ASCII forms.
 */
#include "testhome.h"

#include "core/util/turkishtext.h"

TEST(TurkishText, CurrencyAndNumberWords)
{
    struct Case {
        double amount;
        const char *text;
    } cases[] = {
        {5.999, "AltıTL-KR"},
        {2001.5, "İkiBinBirTL-ElliKR"},
        {1000, "BinTL-KR"},
        {125.30, "YüzYirmiBeşTL-OtuzKR"},
        {0, "TL-KR"},
        {0.01, "TL-BirKR"},
        {1, "BirTL-KR"},
        {211, "İkiYüzOnBirTL-KR"},
        {1001000, "BirMilyonBinTL-KR"},
        {1002000, "BirMilyonİkiBinTL-KR"},
        {2000000000, "İkiMilyarTL-KR"},
        {3000000000000.0, "ÜçTrilyonTL-KR"},
        {19.995, "YirmiTL-KR"},
    };
    // 5.999 gives "Altı" and 19.995 gives "Yirmi" with no kuruş, so a fraction that rounds to 100
    // kuruş carries into the lira. An amount of 0 gives just "TL-KR", 1000 is "Bin", and 1001000
    // is "BirMilyonBin".
    for (const Case &c : cases)
        EXPECT_EQ(CurrencyText(c.amount), QString::fromUtf8(c.text)) << c.amount;
    // A negative number gives an empty string.
    EXPECT_EQ(TurkishNumberWords(-5), "");
    EXPECT_EQ(TurkishNumberWords(1999), QStringLiteral("BinDokuzYüzDoksanDokuz"));
}

TEST(TurkishText, AsciiTurkish)
{
    EXPECT_EQ(AsciiTurkish(QStringLiteral("çÇşŞıİğĞüÜöÖ")), "cCsSiIgGuUoO");
    EXPECT_EQ(AsciiTurkish(QStringLiteral("Kapı Kilit Oda Tanımları")), "Kapi Kilit Oda Tanimlari");
    EXPECT_EQ(AsciiTurkish("plain ASCII"), "plain ASCII");
}
