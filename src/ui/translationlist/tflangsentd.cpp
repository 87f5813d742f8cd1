/*
 * Builds the translation list over LANGSENTD, with subqueries adding each sentence's names, text
 * and English translation, and a checkbox for the web-translation parameter. Menu commands harvest
 * the calling form's texts, harvest the data modules' texts, open a translation window on the
 * current row, and copy a row's translation via CopyTranslationToAllForms. Harvesting is refused
 * while translation is inactive. TercumeEtClick first harvests a hidden FSTDDEV standard form when
 * the setup database reports no such harvest for the current language, then harvests the calling
 * form. afterHarvest reports a failure and reopens the list.
 */
#include "ui/translationlist/tflangsentd.h"

#include "core/datamodule/tfsdm.h"
#include "ui/formscript/componentevents.h"
#include "core/dataset/tddset.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "ui/grid/datagrid.h"
#include "core/translation/harvest.h"
#include "core/translation/tabletranslator.h"
#include "core/translation/translationtable.h"
#include "core/services/services.h"
#include "ui/translation/formharvest.h"
#include "ui/translation/tfcevir.h"
#include "core/services/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QSqlQuery>

// The Sistem parameter that the checkbox shows and writes.
static const char kGoogleSection[] = "Sistem";
static const char kGoogleKey[] = "Use Google Translation";

TFLangSentD::TFLangSentD(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FLangSentD"));
    setWindowTitle(QStringLiteral("Translations"));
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
    // Any stored value other than "0" checks the box, while the handler only ever writes "1" or
    // "0".
    cbGoogle->setChecked(ReadParam(QLatin1String(kGoogleSection), QLatin1String(kGoogleKey), QStringLiteral("0"))
                         != QLatin1String("0"));
    ComponentEvents::of(cbGoogle)->setOwnHandler(QStringLiteral("OnClick"), [this] {
        WriteParam(QLatin1String(kGoogleSection), QLatin1String(kGoogleKey),
                   cbGoogle->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        ClearParameterCache();
    });
    addListTopWidget(cbGoogle);

    mnuTercume = StdMenu->addAction(QStringLiteral("Tercüme et"));
    mnuTercume->setObjectName(QStringLiteral("mnuTercume"));
    connect(mnuTercume, &QAction::triggered, this, &TFLangSentD::TercumeEtClick);
    mnuDataModule = StdMenu->addAction(QStringLiteral("Data Module Tercüme Et"));
    mnuDataModule->setObjectName(QStringLiteral("mnuDataModule"));
    connect(mnuDataModule, &QAction::triggered, this, &TFLangSentD::DataModuleTercumeEtClick);
    mnuCevir = StdMenu->addAction(QStringLiteral("Translate by Google"));
    mnuCevir->setObjectName(QStringLiteral("mnuCevir"));
    connect(mnuCevir, &QAction::triggered, this, [this] {
        // The current row's Turkish text into its language, for the translator to take from.
        if (!m_cevir)
            m_cevir = new TFCevir(this);
        m_cevir->MemoSource->setPlainText(tDBG->AsString(QStringLiteral("CAPTION")));
        const QString language = tDBG->AsString(QStringLiteral("LANGCODE")).toLower();
        // A row without a language code keeps the window's previous target; setLanguage appends
        // the lower-cased code when the box lacks it.
        if (!language.isEmpty())
            TFCevir::setLanguage(m_cevir->CBTo, language);
        // The old result is cleared because the source has changed; no request goes out until the
        // window's button is clicked.
        m_cevir->MemoResult->clear();
        m_cevir->show();
        m_cevir->raise();
    });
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
    // A negative count means failure, shown only when an error text came back; zero rows changed
    // ends without a refresh.
    if (rows < 0) {
        if (!error.isEmpty())
            ShowError(error);
        return;
    }
    if (rows == 0)
        return;
    // The table translator's remembered texts are dropped so changed rows are read again.
    if (auto *translator = dynamic_cast<TableTranslator *>(service<Translator>()))
        translator->forget();
    ReopenDataSet(*tDBG);
    tDBG->MoveTo(row);
}

bool TFLangSentD::harvestAllowed()
{
    // Inactive translation refuses every harvest with a translated message.
    if (Translation::active())
        return true;
    ShowError(Translate(QStringLiteral("Türkçe olduğu için çevrilmez.")));
    return false;
}

void TFLangSentD::afterHarvest(bool ok, const QString &error)
{
    if (!ok && !error.isEmpty())
        ShowError(error);
    // Focus returns to the grid and the list is reopened whether or not the harvest succeeded.
    DBG->setFocus();
    ReopenDataSet(*tDBG);
}

void TFLangSentD::TercumeEtClick()
{
    if (!harvestAllowed())
        return;
    QString error;
    bool ok = true;
    // The texts every standard form shares, once per language, from a standard form never shown.
    if (TFSDM *dm = TFSDM::instance()) {
        QSqlQuery q(dm->DBSetup->database());
        // A result with no rows means no shared harvest yet for this language; a failed query
        // skips the shared harvest.
        if (dm->DBSetup->RunQuery(q, TranslationSql::standardFormHarvested(Translation::currentLanguage()), &error)
            && !q.next()) {
            // Frees the query's result before the harvest runs on the same database.
            q.finish();
            // A standard form built on the stack, named FSTDDEV and never shown, supplies the
            // shared texts and is destroyed at the end of the block.
            TFStdDev shared;
            shared.setObjectName(QStringLiteral("FSTDDEV"));
            ShowStatus(QStringLiteral("StdForm Cevriliyor..."), 1);
            ok = HarvestForm(&shared, &error);
        }
    }
    // The calling form is harvested only when a form was given and the shared step did not fail.
    if (ok && m_callingForm)
        ok = HarvestForm(m_callingForm, &error);
    afterHarvest(ok, error);
}

void TFLangSentD::DataModuleTercumeEtClick()
{
    if (!harvestAllowed())
        return;
    // The data modules hold connections and datasets; none of their parts carries a caption.
    QString error;
    // The && stops at the first failure: FDM is not harvested when FSDM fails, and error keeps the
    // first module's message.
    const bool ok = HarvestModuleTexts(QStringLiteral("FSDM"), {}, nullptr, &error)
        && HarvestModuleTexts(QStringLiteral("FDM"), {}, nullptr, &error);
    afterHarvest(ok, error);
}

void TFLangSentD::tDBGBeforeOpen()
{
    // Without a data module instance the dataset keeps its current connection.
    if (TFSDM *dm = TFSDM::instance())
        tDBG->setConnection(dm->DBSetup);
}

void TFLangSentD::ColumnsCreated(DataGrid *grid)
{
    if (grid != DBG)
        return;
    // Beside a third language the English one shows and the names give way; otherwise only names.
    const QString language = Translation::currentLanguage();
    // For example, "DE" is a third language and shows the English column, while "EN", "TR" or any
    // code isTurkish accepts show the names.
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
