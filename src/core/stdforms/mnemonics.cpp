#include "core/stdforms/mnemonics.h"

namespace {
// The position of the marked character in the caption, or -1.
int markedAt(const QString &caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;   // "&&" stands for a plain "&"
            continue;
        }
        return i + 1;
    }
    return -1;
}

QChar keyOf(QChar c)
{
    return c.toUpper();
}
}   // namespace

QChar MnemonicLetter(const QString &caption)
{
    const int at = markedAt(caption);
    return at < 0 ? QChar() : keyOf(caption.at(at));
}

QStringList UniqueMnemonics(const QStringList &captions, const QString &taken)
{
    QString used;
    for (const QChar c : taken)
        used += keyOf(c);
    QStringList out;
    out.reserve(captions.size());
    for (const QString &caption : captions) {
        const int at = markedAt(caption);
        if (at < 0) {
            out << caption;
            continue;
        }
        if (!used.contains(keyOf(caption.at(at)))) {
            used += keyOf(caption.at(at));
            out << caption;
            continue;
        }
        // The caption's plain text (its "&&" kept), and the marked character's place in it.
        QString plain = caption;
        plain.remove(at - 1, 1);
        const int from = at - 1;
        int chosen = -1;
        for (int step = 1; step < plain.size() && chosen < 0; ++step) {
            const int i = (from + step) % plain.size();
            const QChar c = plain.at(i);
            // A blank or a sign (a plain "&" too) is no key.
            if (c.isLetterOrNumber() && !used.contains(keyOf(c)))
                chosen = i;
        }
        if (chosen < 0) {
            out << plain;
            continue;
        }
        used += keyOf(plain.at(chosen));
        out << plain.left(chosen) + QLatin1Char('&') + plain.mid(chosen);
    }
    return out;
}
