// Grid layout files (one section per view, see grid/gridlayoutfile.h) as the lists read them: a
// section is taken whole or refused, what is taken names only the list's fields, each column once,
// and a layout written into the same file reads back as it was.
#include "fuzzsupport.h"

#include "core/grid/gridlayoutfile.h"
#include "core/util/inifile.h"

#include <QSet>

namespace {

const QStringList &listFields()
{
    static const QStringList fields = {QStringLiteral("KNO"),      QStringLiteral("ADI"),     QStringLiteral("ODANO"),
                                       QStringLiteral("CITARIHI"), QStringLiteral("TUTAR"),   QStringLiteral("MKARTNO"),
                                       QStringLiteral("Oda Adı"),  QStringLiteral("A,B;C:D%")};
    return fields;
}

QString describe(const GridLayoutFile &l)
{
    QStringList parts;
    for (const GridLayoutColumn &c : l.columns)
        parts << QStringLiteral("%1#%2:%3%4").arg(c.field).arg(c.column).arg(c.width).arg(c.visible ? "" : " hidden");
    QStringList sort;
    for (const GridSortColumn &s : l.sort)
        sort << s.field + (s.descending ? QStringLiteral(" DESC") : QString());
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" | ") + sort.join(QLatin1Char(',')) + QStringLiteral(" | ")
        + l.groups.join(QLatin1Char(',')) + QStringLiteral(" | ")
        + (l.autoWidth ? (*l.autoWidth ? QStringLiteral("auto") : QStringLiteral("fixed")) : QStringLiteral("-"));
}

void checkView(IniFile &ini, const QString &view)
{
    const QStringList &fields = listFields();
    GridLayoutFile layout;
    QString fault = QStringLiteral("x");
    const GridLayoutRead r = ReadGridLayout(ini, view, fields, &layout, &fault);
    FUZZ_CHECK((r == GridLayoutRead::Fault) != fault.isEmpty(), fault);
    if (r != GridLayoutRead::Read) {
        FUZZ_CHECK(layout == GridLayoutFile(), describe(layout));
        return;
    }
    QSet<int> seen;
    for (const GridLayoutColumn &c : layout.columns) {
        FUZZ_CHECK(c.column >= 0 && c.column < fields.size() && fields.at(c.column) == c.field, describe(layout));
        FUZZ_CHECK(!seen.contains(c.column), describe(layout));
        FUZZ_CHECK(c.width >= 1 && c.width <= 10000, describe(layout));
        seen.insert(c.column);
    }
    for (const GridSortColumn &s : layout.sort)
        FUZZ_CHECK(fields.contains(s.field), describe(layout));
    for (const QString &g : layout.groups)
        FUZZ_CHECK(fields.contains(g) && layout.groups.count(g) == 1, describe(layout));

    // Written over the view's section of the same file and read again: the same layout.
    WriteGridLayout(ini, view, layout);
    GridLayoutFile again;
    FUZZ_CHECK(ReadGridLayout(ini, view, fields, &again, &fault) == GridLayoutRead::Read,
               view + QStringLiteral(": ") + fault);
    FUZZ_CHECK(again == layout, describe(layout) + QStringLiteral("\nread back as\n") + describe(again));
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    IniFile ini(WriteScratchFile(QStringLiteral("layout.tnm"), FuzzBytes(data, size)));
    FUZZ_CHECK(ini.load(), QStringLiteral("load"));
    // The list's own view, and whatever view the file starts with.
    checkView(ini, QStringLiteral("DBG"));
    const QString first = ini.sections().value(0);
    if (!first.isEmpty())
        checkView(ini, first);
    return 0;
}
