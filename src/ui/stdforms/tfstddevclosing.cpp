// Closing the standard list form: "Kapat" by page, the close question, and what a closing form
// stores and hands back.
#include "ui/stdforms/tfstddev.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/menutooltips.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "core/services/translate.h"

void TFStdDev::KapatExecute()
{
    switch (activePage()) {
    case RecordPage:
        BtnVazgecClick();
        break;
    case DetailPage:
        ADgeriExecute();
        break;
    default:
        close();
        break;
    }
}

bool TFStdDev::FormCloseQuery()
{
    // 1. Closing with an unsaved record asks first.
    if (activePage() == RecordPage && tDBG->Active() && !isBrowsing()
        && !AskConfirm(Translate(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"))))
        return false;
    // 2. Errors of the script are ignored here.
    RunScriptEvent(QStringLiteral("onFormBeforeClose"));
    return true;
}

void TFStdDev::FormClose()
{
    // 3. What is still typed in an open editor is saved with the rest; a new row nobody typed into goes.
    commitEdits();
    dropUntouchedInsert();
    if (tDBG->Active() && !isBrowsing()) {
        if (!tDBG->Post()) {
            ShowInfo(tDBG->LastError() + Translate(QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı.")));
            tDBG->Cancel();
        }
    }
    // 4. The datasets are closed, unsaved detail and record changes dropped.
    {
        RowGuard guard(this);
        tDBG->Close();
    }
    ShowStatus(QString(), 0);
    if (hasDetailPage() && DetailDataSet) {
        DetailDataSet->Cancel();
        DetailDataSet->Close();
    }
    if (RecordDataSet && RecordDataSet->Active()) {
        RecordDataSet->Cancel();
        RecordDataSet->Close();
    }
    // 5. The form leaves pick mode.
    // (6. and 7., the tab host, belong to the form registry, which listens to finished().)
    SelectMode = false;
}

void TFStdDev::done(int result)
{
    if (m_closing)
        return;
    if (!FormCloseQuery())
        return;
    m_closing = true;
    FormClose();
    TFormML::done(result);
    m_closing = false;
}
