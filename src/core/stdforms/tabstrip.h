#pragma once
#include <QString>
#include <QStringList>

// The tab strip below a list: tabs from a statement (first column of each row, numbered) or from a
// fixed list, "&0 HEPSI" first; the selected tab becomes a condition on the tab field.
namespace TabStrip {

// The tab captions; empty when the strip stays hidden (no tab field, or nothing to show).
QStringList build(const QString &tabField, const QString &tabSql, const QString &tabList);

// The condition of a tab caption ("&3 A BLOK" → TABALAN='A BLOK'; "&2 101:: Suite" → TABALAN=101;
// "&0 HEPSI" → empty). A date tab that is not a date sets *error and gives an empty text.
QString filterFor(const QString &caption, const QString &tabField, QString *error = nullptr);

}   // namespace TabStrip
