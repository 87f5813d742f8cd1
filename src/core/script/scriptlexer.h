#pragma once
#include <QString>
#include <QVector>

// A token of the script language. Keywords are identifiers; the parser compares their lower-case text.
struct ScriptToken {
    enum class Kind : quint8 { End, Identifier, Integer, Float, String, Symbol };
    Kind kind = Kind::End;
    QString text;   // identifiers: as written; strings: the value; symbols: the symbol
    QString lower;   // identifiers: lower case
    qint64 integer = 0;
    double real = 0;
    int line = 1;
    int column = 1;
};

// Splits a script into tokens: case-insensitive words, numbers ($ for hexadecimal), strings with
// doubled quotes and #nn character codes, the comments {…}, (*…*) and //…. False with the error's
// position when the text cannot be read.
bool LexScript(const QString &source, QVector<ScriptToken> *tokens, QString *error, int *line, int *column);
