#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// What a template's extension decides (letter case ignored); any other extension counts as a report.
enum class TemplateKind { Report, List, Form };
TemplateKind TemplateKindOf(const QString &fileName);

// The file name without its folder, upper-cased: the names some templates are known by ("TCIN.RPF").
QString TemplateBaseName(const QString &fileName);

// Template files are single-byte text in the Windows Turkish code page, one template line a line.
// False with the path and " Form Dosyasi Bulunamadi" (translated) when it cannot be read.
bool ReadTemplateFile(const QString &path, QStringList *lines, QString *error);
// Lines as CP1254 text with CR LF line ends (the report file output).
QByteArray WindowsTurkishText(const QStringList &lines);
QString FromWindowsTurkish(const QByteArray &bytes);

// The raw printer's code page (OEM Turkish, CP857). Characters it lacks become "?".
QByteArray ToDosTurkish(const QString &text);

// The printer-command notation of a line: "<027015>" becomes the characters of codes 27 and 15 at
// the position of the "<", and the command itself becomes blanks so the columns after it stay. A
// group that is not a three-digit code stops that command with a message (through "complain", once
// per command); the codes read so far are kept.
QString ExpandPrinterCommands(const QString &line, const std::function<void(const QString &)> &complain);
