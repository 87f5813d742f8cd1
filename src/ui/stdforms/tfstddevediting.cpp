// The standard list form's record page and editing: pages, add, edit, view, pick, clone, delete,
// save, cancel, navigation, required fields, the record-page grid and the detail page.
#include "ui/stdforms/tfstddev.h"
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/menutooltips.h"

#include "core/database/connectionstring.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/userdialogs.h"
#include "ui/grid/datagrid.h"
#include "core/services/services.h"
#include "core/stdforms/recordediting.h"
#include "core/stdforms/selectedkey.h"
#include "core/stdforms/stdformtexts.h"
#include "core/services/translate.h"

#include <QAction>
#include <QApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

int TFStdDev::activePage() const
{
    QWidget *w = PC->currentWidget();
    if (w && w == TSR)
        return RecordPage;
    if (w && w == TSD)
        return DetailPage;
    return ListPage;
}

void TFStdDev::showPage(int page)
{
    QWidget *target = page == RecordPage ? TSR : page == DetailPage ? TSD : TSG;
    if (!target)
        return;
    // Focus that moves by itself while pages change is no entering of a control.
    ++m_switchingPage;
    const bool changed = PC->currentWidget() != target;
    if (changed)
        PC->setCurrentWidget(target);
    PCChange();
    if (changed && target == TSR)
        focusFirstControl();
    --m_switchingPage;
}

void TFStdDev::PCChange()
{
    CursorGuard wait(UserDialogs::Cursor::SqlWait);
    const int page = activePage();
    // 2. The date bar shows on the detail page, and on the list when it has a date field.
    PStdT->hide();
    if (page == ListPage)
        PStdT->setVisible(!Settings.dateField.isEmpty());
    else if (page == DetailPage)
        PStdT->show();
    if (page == DetailPage && !Settings.detailTable.isEmpty())
        reopenDetail();
    // 3. The record and detail datasets are open only while their page is shown.
    const auto follow = [](TDDSet *ds, bool open) {
        if (!ds)
            return;
        if (open && !ds->Active()) {
            if (!ds->Open()) {
                QString error;
                if (!CreateMissingTable(*ds, &error) && !error.isEmpty())
                    ShowInfo(error);
            }
        } else if (!open && ds->Active()) {
            ds->Close();
        }
    };
    if (DBD && DetailDataSet)
        follow(DetailDataSet, page == DetailPage);
    if (RecordDataSet)
        follow(RecordDataSet, page == RecordPage);
    // 4. The caption follows the page.
    if (page == ListPage)
        setCaptionBar(listTitle());
    else if (page == RecordPage)
        setCaptionBar(recordTitle());
    else
        setCaptionBar(ExpandDetailTitle());
    if (page == RecordPage)
        m_binder->refresh();
    updateActions();
}

void TFStdDev::focusFirstControl()
{
    QWidget *page = PC->currentWidget();
    if (!page)
        return;
    const auto takes = [page](QWidget *w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page);
    };
    // The record page's own controls come first in its layout, before the standard content.
    QList<QWidget *> candidates;
    if (page == TSR && m_panel3Layout) {
        for (int i = 0; i < m_panel3Layout->count(); ++i)
            if (QWidget *w = m_panel3Layout->itemAt(i)->widget()) {
                candidates << w;
                candidates << w->findChildren<QWidget *>();
            }
    } else {
        candidates = page->findChildren<QWidget *>();
    }
    for (QWidget *w : candidates)
        if (takes(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void TFStdDev::setDsDBGAutoEdit(bool on)
{
    m_autoEdit = on;
    m_binder->setAutoEdit(on);
}

void TFStdDev::setRecordDataSet(TDDSet *dataset)
{
    if (!RDBD)
        return;
    delete m_recordModel;
    m_recordModel = dataset ? new TDDSetModel(dataset, this) : nullptr;
    if (m_recordModel)
        m_recordModel->setKeepColumnsWhileClosed(true);
    RecordDataSet = dataset;
    RDBD->setModel(m_recordModel);
    if (cxStdRGrid)
        cxStdRGrid->setVisible(dataset != nullptr);
}

void TFStdDev::setDetailDataSet(TDDSet *dataset)
{
    delete m_detailModel;
    m_detailModel = dataset ? new TDDSetModel(dataset, this) : nullptr;
    if (m_detailModel)
        m_detailModel->setKeepColumnsWhileClosed(true);
    DetailDataSet = dataset;
    dsDBD = m_detailModel;
    if (DBD)
        DBD->setModel(m_detailModel);
}

void TFStdDev::wireDetail()
{
    TDBD->eTableName = Settings.detailTable;
    TDBD->eFilter = Settings.detailKey + QStringLiteral("=:") + Settings.masterKey;
    if (TFSDM *dm = TFSDM::instance())
        TDBD->setConnection(dm->DB);
    // The master row's value goes into the statement as a literal when the detail dataset opens.
    TDBD->BeforeOpen = [this](TDDSet &ds) {
        TDBDBeforeOpen();
        if (ds.CommandText.isEmpty() && !Settings.masterKey.isEmpty()) {
            const QVariant master =
                tDBG->Active() && !tDBG->IsEmpty() ? tDBG->FieldByName(Settings.masterKey) : QVariant();
            ds.CommandText = ResolveMasterParameter(ds.ComposeSelect(), Settings.masterKey, master);
        }
        return true;
    };
    setDetailDataSet(TDBD);
}

void TFStdDev::reopenDetail()
{
    if (!DetailDataSet)
        return;
    DetailDataSet->Close();
    DetailDataSet->Open();
}

QString TFStdDev::ExpandDetailTitle()
{
    return ::ExpandDetailTitle(detailTitle(), *tDBG);
}

void TFStdDev::RecordShow()
{
    if (hasRecordPage()) {
        showPage(RecordPage);
        return;
    }
    // Without a record page the record is edited in the list grid.
    syncGridToDataSet();
    DBG->setFocus();
    const TDDSet::State s = tDBG->state();
    // An edit starts on the cell the person chose; a new row on its first column.
    if ((s == TDDSet::State::Edit || s == TDDSet::State::Insert) && DBG->editingAllowed())
        DBG->editCell(tDBG->RecNo(), s == TDDSet::State::Edit ? DBG->currentField() : QString());
}

void TFStdDev::AEkleExecute()
{
    if (m_listLocked)
        return;
    // 1. A record being edited on the record page is saved first, once the user agrees.
    if (activePage() == RecordPage && tDBG->Active() && !isBrowsing()) {
        if (!AskConfirm(Translate(
                QStringLiteral("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?"))))
            return;
        // Saved on the record page: the form stays open for the new record.
        SaveFromNavigation = true;
        const bool saved = runSave();
        SaveFromNavigation = false;
        if (!saved)
            return;
    }
    // 2. The list is open, with no empty new row left in it.
    SaveFromNavigation = false;
    if (!tDBG->Active())
        tDBG->Open();
    dropUntouchedInsert();
    // 3. A read-only list takes no new row.
    if (tDBG->ReadOnly) {
        ShowInfo(Translate(QStringLiteral("Sadece Okuma Modu Aktif")));
        return;
    }
    // 4. The new row is added and the record page shown.
    {
        RowGuard guard(this);
        if (!tDBG->Insert())
            return;
        DBG->setCurrentRow(tDBG->RecNo());
    }
    RecordShow();
    afterStateChange();
}

void TFStdDev::AYenileExecute()
{
    SaveFromNavigation = false;
    if (!AYenile->isEnabled())
        return;
    if (!tDBG->Active() || tDBG->IsEmpty()) {
        raiseError(QStringLiteral("Kayıt Yok!"));
        return;
    }
    if (tDBG->ReadOnly)
        return;
    if (!tDBG->Edit())
        return;
    RecordShow();
}

void TFStdDev::AGorExecute()
{
    if (!tDBG->Active() || tDBG->IsEmpty()) {
        raiseError(QStringLiteral("Kayıt Yok!"));
        return;
    }
    setDsDBGAutoEdit(false);
    if (!tDBG->ReadOnly)
        RecordShow();
}

void TFStdDev::ASecExecute()
{
    if (!SelectMode) {
        RecordShow();
        return;
    }
    SelectedKey() = tDBG->Active() && !tDBG->IsEmpty() ? tDBG->AsString(tDBG->FieldName(0)) : QString();
    SelectMode = false;
    RecordPicked = true;
    done(PickResult);
}

void TFStdDev::ACogaltExecute()
{
    if (m_listLocked || !tDBG->Active() || tDBG->IsEmpty())
        return;
    const QVector<QVariant> buffer = CopyCloneBuffer(*tDBG);
    {
        RowGuard guard(this);
        if (!tDBG->Insert())
            return;
        ApplyCloneBuffer(*tDBG, buffer);
        DBG->setCurrentRow(tDBG->RecNo());
    }
    RecordShow();
    afterStateChange();
}

void TFStdDev::ASilExecute()
{
    if (m_listLocked || tDBG->ReadOnly || activePage() == DetailPage || !tDBG->Active() || tDBG->IsEmpty())
        return;
    QVector<int> rows = DBG->selectedRows();
    const int focused = DBG->currentRow() >= 0 ? DBG->currentRow() : tDBG->RecNo();
    // One selected row: the focused row is selected too. None: the focused row is the one meant.
    if (rows.size() <= 1 && focused >= 0 && !rows.contains(focused))
        rows << focused;
    std::sort(rows.begin(), rows.end());
    if (!ConfirmDeletion(DeleteQuestion(rows.size())))
        return;
    // From the last row up, so the rows still to delete keep their numbers.
    RowGuard guard(this);
    for (int i = rows.size() - 1; i >= 0; --i) {
        QString error;
        if (!tDBG->MoveTo(rows.at(i)) || !DeleteListRow(&error)) {
            if (error.isEmpty())
                break;   // refused silently
            Dialogs().showError(deleteFailureText(*tDBG, error));
            syncGridToDataSet();
            return;
        }
    }
    DBG->clearSelection();
    syncGridToDataSet();
    RecordNoShow();
}

bool TFStdDev::DeleteListRow(QString *error)
{
    if (tDBG->Delete())
        return true;
    *error = tDBG->LastError();
    return false;
}

void TFStdDev::AKaydetExecute()
{
    runSave();
}

bool TFStdDev::runSave()
{
    CursorGuard wait(UserDialogs::Cursor::SqlWait);
    // 1. The list dataset is the one saved.
    MainDataSet = tDBG;
    // 2. What is still in an open editor belongs to the record being saved.
    commitEdits();
    if (!ZorunluAlanKontrol())
        return false;
    // 3. The list row is posted.
    if (tDBG->Active() && !isBrowsing() && !tDBG->Post()) {
        Dialogs().showError(tDBG->LastError());
        return false;
    }
    // 4. The record page's own dataset is posted and closed.
    if (RecordDataSet && RecordDataSet->Active()) {
        if (RecordDataSet->state() != TDDSet::State::Browse && !RecordDataSet->Post()) {
            Dialogs().showError(RecordDataSet->LastError());
            return false;
        }
        RecordDataSet->Close();
    }
    // 5. The form's own after-save work.
    DoAfterSave();
    // 6. A form opened on a record closes (unless saving to move on); otherwise back to the list.
    if (StartPage == RecordPage || StartPage == -1 || SaveFromNavigation) {
        SelectedKey() = tDBG->Active() && !tDBG->IsEmpty() ? tDBG->AsString(tDBG->FieldName(0)) : QString();
        if (!SaveFromNavigation) {
            if (ShownModally)
                done(QDialog::Accepted);
            else
                close();
        }
    } else {
        showPage(ListPage);
        syncGridToDataSet();
    }
    afterStateChange();
    return true;
}

void TFStdDev::btnKaydetYeniClick()
{
    if (activePage() != RecordPage)
        return;
    if (runSave() && isVisible())
        AEkleExecute();
}

bool TFStdDev::ZorunluAlanKontrol()
{
    if (!isVisible())
        return true;
    const QString missing = FirstMissingRequiredField(*tDBG, Settings.requiredFields);
    if (missing.isEmpty())
        return true;
    Dialogs().showError(RequiredFieldMessage(displayLabel(missing)));
    focusField(missing);
    return false;
}

void TFStdDev::focusField(const QString &field)
{
    // After the message is answered and after whatever the refused step (a Tab out of the last cell,
    // a click on another row) still does to the grid's position.
    QTimer::singleShot(0, this, [this, field] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != this && modal != window()) {
            QTimer::singleShot(50, this, [this, field] { focusField(field); });
            return;
        }
        if (!tDBG->Active() || tDBG->state() == TDDSet::State::Browse)
            return;
        if (QWidget *editor = m_binder->editorOf(field); editor && activePage() == RecordPage) {
            editor->setFocus();
            return;
        }
        if (activePage() == ListPage && DBG->editingAllowed() && DBG->columnOf(field) >= 0) {
            RowGuard guard(this);
            DBG->editCell(tDBG->RecNo(), field);
        }
    });
}

void TFStdDev::commitEdits()
{
    for (DataGrid *grid : {DBG, RDBD, DBD})
        if (grid)
            grid->commitEditor();
    m_binder->commit();
}

void TFStdDev::BtnVazgecClick()
{
    // 1. An editor hands its value to the field first.
    commitEdits();
    // 2. Unsaved changes are dropped only when the user agrees.
    if (tDBG->Active() && tDBG->Modified()
        && !Dialogs().askWarningYesNo(
            Translate(QStringLiteral("Kaydetmeden Çıkıyorsunuz !")),
            Translate(QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"))))
        return;
    // 3. The record page's own dataset is cancelled and closed.
    if (RecordDataSet && RecordDataSet->Active()) {
        RecordDataSet->Cancel();
        RecordDataSet->Close();
    }
    // 4. The list row's changes are cancelled.
    if (tDBG->Active()) {
        RowGuard guard(this);
        tDBG->Cancel();
    }
    // 5. A form opened on a record closes; otherwise back to the list.
    if (StartPage == RecordPage) {
        close();
        return;
    }
    showPage(ListPage);
    syncGridToDataSet();
}

void TFStdDev::moveTo(int how)
{
    // 1. A record being edited is saved first; a failed save ends the move.
    dropUntouchedInsert();
    if (tDBG->Active() && !isBrowsing()) {
        SaveFromNavigation = true;
        const bool saved = runSave();
        SaveFromNavigation = false;
        if (!saved)
            return;
    }
    if (!tDBG->Active())
        return;
    // 2. Move to the first, previous, next or last row.
    switch (how) {
    case 0:
        tDBG->First();
        break;
    case 1:
        tDBG->MoveTo(tDBG->RecNo() - 1);
        break;
    case 2:
        tDBG->MoveTo(tDBG->RecNo() + 1);
        break;
    default:
        tDBG->MoveTo(tDBG->RecordCount() - 1);
        break;
    }
    // 3. The grid follows the dataset.
    DBG->clearSelection();
    syncGridToDataSet();
    // 4. Going to the next row reopens the shown page's dataset and updates the caption.
    if (how == 2) {
        if (activePage() == RecordPage && RecordDataSet && !RecordDataSet->Active())
            RecordDataSet->Open();
        if (activePage() == DetailPage && DetailDataSet && !DetailDataSet->Active())
            DetailDataSet->Open();
        setCaptionBar(ExpandDetailTitle());
    }
}

void TFStdDev::AIlkKayitExecute()
{
    moveTo(0);
}

void TFStdDev::AOncekiExecute()
{
    moveTo(1);
}

void TFStdDev::ASonrakiExecute()
{
    moveTo(2);
}

void TFStdDev::ASonKayitExecute()
{
    moveTo(3);
}

void TFStdDev::ADetayExecute()
{
    if (hasDetailPage())
        showPage(DetailPage);
}

void TFStdDev::ADgeriExecute()
{
    if (StartPage == DetailPage) {
        done(QDialog::Accepted);
        return;
    }
    showPage(ListPage);
}

void TFStdDev::ADYenileExecute()
{
    reopenDetail();
}

void TFStdDev::ARecSatirSilExecute()
{
    if (!RDBD || !RecordDataSet || !RecordDataSet->Active() || RecordDataSet->IsEmpty())
        return;
    if (!ConfirmDeletion(Translate(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?"))))
        return;
    const int row = RDBD->currentRow();
    if (row >= 0 && !RecordDataSet->MoveTo(row))
        return;
    if (!RecordDataSet->Delete() && !RecordDataSet->LastError().isEmpty())
        Dialogs().showError(RecordDataSet->LastError());
}
