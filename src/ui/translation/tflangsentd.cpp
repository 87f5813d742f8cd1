/*
 * Sets up the translation list over LANGSENTD in the setup database. Subqueries join each row with
 * its sentence's form name, component name and text from LANGSENT, and with the English
 * translation of the same kind. A checkbox above the list reads and writes the web-translation
 * parameter of the Sistem section. A menu action passes the current row's language, text and
 * translation to CopyTranslationToAllForms and then refreshes the list. tDBGBeforeOpen points the
 * dataset at the setup connection before it opens, and ColumnsCreated arranges the grid's columns
 * by the current language.
 */
#include "tflangsentd.h"

#include "datamodule/tfsdm.h"
#include "designer/componentevents.h"
#include "dataset/tddset.h"
#include "datamodule/paramstore.h"
#include "datamodule/sqlroutines.h"
#include "grid/datagrid.h"
#include "language/tabletranslator.h"
#include "language/translationtable.h"
#include "services/services.h"
#include "translation/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>

// The Sistem parameter that the checkbox shows and writes.
static const char kGoogleSection[] = "Sistem";
static const char kGoogleKey[] = "Use Google Translation";

TFLangSentD::TFLangSentD(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FLangSentD"));
    setWindowTitle(QStringLiteral("Translations"));
    // In the ENGLISH subquery a NULL CTYPE counts as 0 on both sides, and MAX picks a single value
    // when several English rows share the sentence and kind.
    tDBG->eTableName = QStringLiteral("LANGSENTD");
    // The sentence's names and text, and its English translation, read with each row.
    tDBG->eColumns = QStringLiteral(
        "LANGSENTD.*, (SELECT FORMNAME FROM LANGSENT S WHERE S.LANGSENTID=LANGSENTD.LANGSENTID) AS FORMNAME, "
        "(SELECT COMPNAME FROM LANGSENT S WHERE S.LANGSENTID=LANGSENTD.LANGSENTID) AS COMPNAME, "
        "(SELECT LANGSENT FROM LANGSENT S WHERE S.LANGSENTID=LANGSENTD.LANGSENTID) AS CAPTION, "
        "(SELECT MAX(E.TRANSLATION) FROM LANGSENTD E WHERE E.LANGSENTID=LANGSENTD.LANGSENTID AND E.LANGCODE='EN' "
        "AND ISNULL(E.CTYPE,0)=ISNULL(LANGSENTD.CTYPE,0)) AS ENGLISH");

    cbGoogle = new QCheckBox(QStringLiteral("Google Translation Aktif"));
    cbGoogle->setObjectName(QStringLiteral("cbGoogle"));
    // Any stored value other than "0" checks the box, while the handler only ever writes back "1"
    // or "0".
    cbGoogle->setChecked(ReadParam(QLatin1String(kGoogleSection), QLatin1String(kGoogleKey), QStringLiteral("0"))
                         != QLatin1String("0"));
    ComponentEvents::of(cbGoogle)->setOwnHandler(QStringLiteral("OnClick"), [this] {
        WriteParam(QLatin1String(kGoogleSection), QLatin1String(kGoogleKey),
                   cbGoogle->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        // The parameter cache is cleared right after the write.
        ClearParameterCache();
    });
    addListTopWidget(cbGoogle);

    mnuTumFormlar = StdMenu->addAction(QStringLiteral("&Tüm Formlarda Çevir"));
    mnuTumFormlar->setObjectName(QStringLiteral("mnuTumFormlar"));
    ComponentEvents::of(mnuTumFormlar)->setOwnHandler(QStringLiteral("OnClick"), [this] { TumFormlardaCevirClick(); });
}

void TFLangSentD::TumFormlardaCevirClick()
{
    // The record number is kept so the list can return to the same row after reopening.
    const int row = tDBG->RecNo();
    QString error;
    const int rows =
        CopyTranslationToAllForms(tDBG->AsString(QStringLiteral("LANGCODE")), tDBG->AsString(QStringLiteral("CAPTION")),
                                  tDBG->AsString(QStringLiteral("TRANSLATION")), &error);
    // A negative count means failure, shown only when an error text came back. Zero rows changed
    // needs neither a cache reset nor a reopen.
    if (rows < 0) {
        if (!error.isEmpty())
            ShowError(error);
        return;
    }
    if (rows == 0)
        return;
    // The table translator's remembered texts are dropped so the changed rows are read again, then
    // the list is reopened to show them.
    if (auto *translator = dynamic_cast<TableTranslator *>(service<Translator>()))
        translator->forget();
    ReopenDataSet(*tDBG);
    tDBG->MoveTo(row);
}

void TFLangSentD::tDBGBeforeOpen()
{
    // Without a data module instance the dataset keeps the connection it already has.
    if (TFSDM *dm = TFSDM::instance())
        tDBG->setConnection(dm->DBSetup);
}

void TFLangSentD::ColumnsCreated(DataGrid *grid)
{
    if (grid != DBG)
        return;
    // Beside a third language the English one shows and the names give way; otherwise only names.
    const QString language = Translation::currentLanguage();
    // For example, "DE" counts as a third language, while "EN", "TR" or any code that isTurkish
    // accepts does not.
    const bool third =
        language != QLatin1String("EN") && language != QLatin1String("TR") && !Translation::isTurkish(language);
    ApplyColumnDesign(*DBG,
                      {{"FORMNAME", "Form Name", !third},
                       {"LANGCODE", "Language", true},
                       {"COMPNAME", "Comp Name", !third},
                       {"TRANSLATION", "Translation", true},
                       {"ENGLISH", "English Translation", third},
                       {"CTYPE", "Capt/Items(0/1)", true},
                       {"LANGSENTDID", "LANGSENTDID", true},
                       {"LANGSENTID", "LANGSENTID", true},
                       {"CAPTION", "Caption", !third}});
    // The looked-up columns and both keys are read-only; LANGCODE, TRANSLATION and CTYPE stay
    // editable.
    for (const char *field : {"FORMNAME", "COMPNAME", "CAPTION", "ENGLISH", "LANGSENTDID", "LANGSENTID"})
        DBG->setColumnReadOnly(QLatin1String(field), true);
}
