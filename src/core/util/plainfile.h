#pragma once
#include <QByteArray>
#include <QString>

// Reading a small file of the home whole, only when it is a plain file of a sane size: a pipe in its
// place would hang the reader, a device such as /dev/zero never ends, and a file of hundreds of
// megabytes would stall every start that reads it.
enum class PlainFileRead { Read, Missing, NotPlain, TooLarge, Failed };

// The file's bytes in "bytes" when the answer is Read; "error" says why otherwise (not for Missing).
PlainFileRead ReadPlainFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error = nullptr);
