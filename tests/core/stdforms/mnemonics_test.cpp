/*
 * Checks how an & in a caption marks its keyboard letter. MnemonicLetter returns the marked letter
 * upper-cased and treats && as a plain ampersand. UniqueMnemonics moves clashing marks so that
 * each caption keeps a letter of its own.
 */
#include "testhome.h"

#include "core/stdforms/mnemonics.h"

TEST(Mnemonics, TheMarkedLetterAsItsKey)
{
    EXPECT_EQ(MnemonicLetter("&Kaydet"), QChar('K'));
    EXPECT_EQ(MnemonicLetter("Clo&se"), QChar('S'));
    EXPECT_EQ(MnemonicLetter(QString::fromUtf8("Se&ç")), QString::fromUtf8("Ç").at(0));
    EXPECT_EQ(MnemonicLetter("Fish && &Chips"), QChar('C')) << "&& is a plain &";
    EXPECT_TRUE(MnemonicLetter("Gör").isNull());
    EXPECT_TRUE(MnemonicLetter("A && B").isNull());
}

// Earlier captions keep their letter. A later clash moves the mark to the next letter of its own
// caption that is neither taken nor a blank or sign, wrapping round to the start, and the mark is
// dropped when none is left; e.g. Clo&se finds s and e taken and wraps to &Close.
TEST(Mnemonics, ClashesTakeTheNextFreeLetterOfTheirOwnCaption)
{
    struct Case {
        const char *what;
        QStringList captions;
        QString taken;
        QStringList expected;
    } cases[] = {
        {"the English tool bar: Save keeps S, Close moves on round to its start, Detail after Delete and Edit",
         {"&Save", "&Add ", "&Edit", "&Delete", "Se&lect", "&Detail", "&List", "Clo&se"},
         "",
         {"&Save", "&Add ", "&Edit", "&Delete", "Se&lect", "De&tail", "L&ist", "&Close"}},
        {"the Turkish tool bar has no clash",
         {"&Kaydet", "&Sil", "&Detay", "Kapa&t"},
         "",
         {"&Kaydet", "&Sil", "&Detay", "Kapa&t"}},
        {"letters the form uses otherwise count as taken, in any case", {"&Save", "&Open"}, "s", {"S&ave", "&Open"}},
        {"captions without a mark claim nothing", {"Save", "&Save"}, "", {"Save", "&Save"}},
        {"blanks and signs are no keys; the same letter in the other case is taken",
         {"&Ab", "&a-B c"},
         "",
         {"&Ab", "a-&B c"}},
        {"no free letter: the mark goes", {"&Ab", "&Ba", "&ab"}, "", {"&Ab", "&Ba", "ab"}},
        {"a plain & stays plain", {"&Fish", "&Fish && Chips"}, "", {"&Fish", "F&ish && Chips"}},
        {"Turkish letters are keys too",
         {QString::fromUtf8("&Çoğalt"), QString::fromUtf8("Se&ç")},
         "",
         {QString::fromUtf8("&Çoğalt"), QString::fromUtf8("&Seç")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UniqueMnemonics(c.captions, c.taken), c.expected) << c.what;
}
