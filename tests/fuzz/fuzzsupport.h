#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz program shares: a QCoreApplication, the service registry and dialogs made once, and
// a failed property that stops the run like a crash (libFuzzer then keeps the input).

// The application, and the registry with dialogs that show nothing and answer "no": hostile input makes
// errors by the million, and what the program says about them is not what is tested.
void EnsureFuzzApplication();

[[noreturn]] void FuzzFailure(const char *condition, const char *file, int line, const QString &detail);

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzFailure(#condition, __FILE__, __LINE__, (detail));                                                     \
    } while (0)

inline QByteArray FuzzBytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// A temporary folder for the whole run (removed at exit), with a trailing "/".
QString FuzzScratchFolder();
// Writes bytes to a file of the scratch folder (replacing it); the path.
QString WriteScratchFile(const QString &name, const QByteArray &bytes);
