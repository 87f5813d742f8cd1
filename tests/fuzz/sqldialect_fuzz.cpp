// SQL Server text (report files, users' statements, the front office's views) rewritten for the
// embedded database: every string literal of the statement comes out unchanged and in order (the
// rewrite may add literals of its own, such as the date part of DATEADD), and SQL Server's text
// is left alone.
#include "fuzzsupport.h"
#include "sqllexer.h"

#include "core/database/sqldialect.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString sql = QString::fromUtf8(FuzzBytes(data, size));
    FUZZ_CHECK(SqlDialect::forKind(DatabaseKind::SqlServer).rewrite(sql) == sql, sql);

    const QString out = SqlDialect::forKind(DatabaseKind::SQLite).rewrite(sql);
    const QStringList before = SqlStringLiterals(LexSql(sql));
    const QStringList after = SqlStringLiterals(LexSql(out));
    int at = 0;
    for (const QString &literal : before) {
        while (at < after.size() && after.at(at) != literal)
            ++at;
        FUZZ_CHECK(at < after.size(),
                   QStringLiteral("the literal '") + literal + QStringLiteral("' is lost\nin:  ") + sql
                       + QStringLiteral("\nout: ") + out + QStringLiteral("\nin:  ") + DescribeTokens(LexSql(sql))
                       + QStringLiteral("\nout: ") + DescribeTokens(LexSql(out)));
        ++at;
    }
    return 0;
}
