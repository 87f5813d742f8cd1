// The key journal as the start-up reads it (Actions/KayitsizAnahtarlar.log, any bytes): every line
// comes back as it was, blank lines aside, so rewriting the journal loses nothing; only complete lines
// are keys; a key read from it is written back the same; nothing read is an empty statement.
#include "fuzzsupport.h"

#include "core/cards/keyjournal.h"
#include "core/util/plainfile.h"

namespace {
QString shown(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding());
}

// The journal without its blank lines, as a rewrite keeps it.
QByteArray withoutBlankLines(const QByteArray &bytes)
{
    const QList<QByteArray> pieces = bytes.split('\n');
    QByteArray out;
    for (int i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).trimmed().isEmpty())
            continue;
        out += pieces.at(i);
        if (i + 1 < pieces.size())
            out += '\n';
    }
    return out;
}
}   // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    QByteArray read;
    FUZZ_CHECK(
        ReadPlainFile(WriteScratchFile(QStringLiteral("KayitsizAnahtarlar.log"), bytes), KeyJournal::MaxSize, &read)
            == PlainFileRead::Read,
        shown(bytes));
    FUZZ_CHECK(read == bytes, shown(bytes));

    const QVector<KeyJournalLine> lines = KeyJournal::parse(read);
    FUZZ_CHECK(KeyJournal::join(lines) == withoutBlankLines(bytes), shown(bytes));
    for (int i = 0; i < lines.size(); ++i) {
        const KeyJournalLine &line = lines.at(i);
        FUZZ_CHECK(line.complete || i + 1 == lines.size(), shown(bytes));
        FUZZ_CHECK(!line.raw.contains('\n'), shown(line.raw));
        if (!line.entry)
            continue;
        const KeyJournalEntry &e = *line.entry;
        FUZZ_CHECK(!e.statements.isEmpty(), shown(line.raw));
        for (const QString &sql : e.statements)
            FUZZ_CHECK(!sql.isEmpty() && !sql.contains(QLatin1Char('\n')), shown(line.raw));
        FUZZ_CHECK(e.token.isEmpty() || e.token.size() == 32, shown(line.raw));
        const QVector<KeyJournalLine> again = KeyJournal::parse(KeyJournal::format(e) + '\n');
        FUZZ_CHECK(again.size() == 1 && again.first().entry && *again.first().entry == e, shown(line.raw));
    }
    return 0;
}
