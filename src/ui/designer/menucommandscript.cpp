/*
 * Runs a menu command as a script of its form. When scripts are switched off, it only shows a
 * status text instead. The form's list and detail data sets reach the script as tDBG and TDBD.
 * Text that does not open like a whole script is wrapped in a begin … end. block. A compile or run
 * error is shown with the form's name, with its column moved back onto the command as typed.
 */
#include "ui/designer/menucommandscript.h"
#include "ui/formscript/formscript.h"

#include "core/datamodule/sqlroutines.h"
#include "ui/stdforms/tfstddev.h"

#include <QRegularExpression>

namespace {

// Text a whole script starts with; anything else is taken for statements of a main block.
bool isWholeScript(const QString &command)
{
    // Whitespace and comments of the three forms may come before the keyword. The \b stops a word
    // like "variable" from counting as "var".
    static const QRegularExpression start(
        QStringLiteral(
            "^(\\s|\\{[^}]*\\}|\\(\\*.*?\\*\\)|//[^\\n]*\\n)*(program|uses|var|const|procedure|function|begin)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return start.match(command).hasMatch();
}

}   // namespace

void ScriptMenuCommandRunner::runCommand(TFStdDev &form, const QString &command)
{
    if (ScriptsSwitchedOff()) {
        ShowStatus(QStringLiteral("Betikler kapalı: menü komutu çalıştırılmadı"), 0);
        return;
    }
    FormScript script(&form);
    script.addDataSet(QStringLiteral("tDBG"), form.listDataSet());
    script.addDataSet(QStringLiteral("TDBD"), form.detailDataSet());
    // Statements alone become the main block; "begin " stands on their first line.
    const bool whole = isWholeScript(command);
    const QString source = whole ? command : QStringLiteral("begin ") + command + QStringLiteral("\nend.");
    const int shift = whole ? 0 : 6;
    script.engine().setLimits(StationScriptLimits());
    ScriptError error;
    if (script.engine().compile(source, &error) && script.engine().run(&error))
        return;
    if (error.line == 1 && error.column > shift)
        error.column -= shift;
    ShowError(QStringLiteral("%1 menu command, %2").arg(form.objectName(), error.text()));
}
