// Settings files (Database.Ini, Users.Cfg, layout files) as the INI reader takes them: any bytes load,
// every key listed is found again, and a saved file reads back with the same sections, keys and values.
#include "fuzzsupport.h"

#include "core/util/inifile.h"

namespace {

struct Snapshot {
    QStringList sections;
    QList<QStringList> keys;
    QList<QStringList> values;
};

Snapshot snapshotOf(const IniFile &ini)
{
    Snapshot s;
    s.sections = ini.sections();
    for (const QString &section : s.sections) {
        const QStringList keys = ini.keys(section);
        QStringList values;
        for (const QString &key : keys) {
            FUZZ_CHECK(ini.contains(section, key), QStringLiteral("[%1] %2").arg(section, key));
            // Keys are found by their trimmed text; a listed key is already trimmed.
            FUZZ_CHECK(key == key.trimmed() && !key.isEmpty(), QStringLiteral("[%1] '%2'").arg(section, key));
            values << ini.value(section, key, QStringLiteral("\x01missing"));
            FUZZ_CHECK(values.last() != QLatin1String("\x01missing"), QStringLiteral("[%1] %2").arg(section, key));
        }
        s.keys << keys;
        s.values << values;
    }
    return s;
}

QString describe(const Snapshot &s)
{
    QString out;
    for (int i = 0; i < s.sections.size(); ++i) {
        out += QLatin1Char('[') + s.sections.at(i) + QStringLiteral("]\n");
        for (int k = 0; k < s.keys.at(i).size(); ++k)
            out += s.keys.at(i).at(k) + QLatin1Char('=') + s.values.at(i).at(k) + QLatin1Char('\n');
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
    const QString path = WriteScratchFile(QStringLiteral("settings.ini"), FuzzBytes(data, size));
    IniFile ini(path);
    FUZZ_CHECK(ini.load(), QStringLiteral("a small plain file must load"));
    const Snapshot read = snapshotOf(ini);

    FUZZ_CHECK(ini.save(), QStringLiteral("save"));
    IniFile again(path);
    FUZZ_CHECK(again.load(), QStringLiteral("the saved file must load"));
    const Snapshot reread = snapshotOf(again);
    FUZZ_CHECK(read.sections == reread.sections && read.keys == reread.keys && read.values == reread.values,
               QStringLiteral("read:\n") + describe(read) + QStringLiteral("after a save:\n") + describe(reread));
    return 0;
}
