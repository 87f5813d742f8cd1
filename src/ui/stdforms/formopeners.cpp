/*
 * Opens forms in several ways: by registered class, by registry name, as a dialog on a page, to
 * pick a record, or over any table or SELECT text. The class-based openers create the widget,
 * refuse it below its minimum rights level or without the right for its own caption, clear
 * SelectedKey and prepare the list dataset. A form then either runs modally and is deleted right
 * after, or is handed to the tab host with WA_DeleteOnClose. RequestedFormName is set only around
 * TFStdDev::ForTable and cleared afterwards.
 */
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formregistry.h"
#include "ui/stdforms/formtabhost.h"
#include "ui/stdforms/tfstddev.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/security/rights.h"
#include "core/security/rightsrows.h"
#include "core/services/services.h"
#include "core/stdforms/formrows.h"
#include "core/stdforms/selectedkey.h"
#include "core/services/translate.h"

#include <QMessageBox>
#include <QPointer>

FormTabHost *CurrentFormTabHost()
{
    return service<FormTabHost>();
}

// Tabs need both a registered tab host service and mdiActive in the data module's settings;
// otherwise the openers run forms modally.
static bool tabsInUse()
{
    TFSDM *dm = TFSDM::instance();
    return CurrentFormTabHost() && dm && dm->settings.mdiActive;
}

// Joins two conditions with AND and adds no parentheses, dropping a blank part: "A=1" and "B=2"
// give "A=1 AND B=2"; a blank filter gives "B=2"; a blank extra returns the filter unchanged.
static QString andFilter(const QString &filter, const QString &extra)
{
    if (extra.trimmed().isEmpty())
        return filter;
    return filter.trimmed().isEmpty() ? extra : filter + QStringLiteral(" AND ") + extra;
}

// Mode -1 replaces the filter with "1=0", so the open returns no rows, then inserts. Mode 1
// narrows the filter, opens, and then edits or inserts. Any other mode only closes the dataset and
// narrows the filter when an extra one is given.
void PrepareStandardForm(TFStdDev &form, int mode, const QString &extraFilter)
{
    // The list dataset is used right below, so the form must be created first.
    form.ensureCreated();
    TDDSet &list = *form.listDataSet();
    if (mode == -1) {
        list.eFilter = QStringLiteral("1=0");
        list.Close();
        list.CommandText.clear();
        list.Open();
        list.Insert();
    } else if (mode == 1) {
        list.eFilter = andFilter(list.eFilter, extraFilter);
        list.Close();
        list.CommandText.clear();
        QString error;
        bool repaired = false;
        // When the open fails, the form gets one chance to repair its list table; a false answer
        // leaves the dataset closed with no record started.
        if (!list.Open(&error)) {
            // The missing-table repair asks its one question; declined or failed, nothing more is said.
            if (!form.repairListTable(error))
                return;
            repaired = true;
        }
        if (list.IsEmpty()) {
            // A table made just now has no row: the new record needs no warning.
            if (!repaired)
                ShowWarning(QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
            list.Insert();
        } else {
            list.Edit();
        }
    } else if (!extraFilter.trimmed().isEmpty()) {
        // Closing first makes the narrowed filter take effect when the form opens the list itself.
        list.Close();
        list.eFilter = andFilter(list.eFilter, extraFilter);
    }
}

// The refusal to open a form, or the custom text. The dialog and pick openers write it without
// Turkish letters, as they always have.
static QString refusedToOpen(const QString &caption, bool plainLetters = false)
{
    TFSDM *dm = TFSDM::instance();
    // A non-empty custom message from the settings replaces the whole built text.
    if (dm && !dm->settings.noRightsMessage.isEmpty())
        return dm->settings.noRightsMessage;
    return User().groupCode
        + Translate(plainLetters ? QStringLiteral(" Kodlu Grup veya Kullanicinin ")
                                 : QStringLiteral(" Kodlu Grup veya Kullanıcının "))
        + caption
        + Translate(plainLetters ? QStringLiteral(" Formunu Acma Yetkisi Yok")
                                 : QStringLiteral(" Formunu Açma Yetkisi Yok"));
}

// A form kept for higher rights levels (the property "dialogMinimumLevel", the user form's level 5) is
// refused first, whichever opener reaches it.
static bool refusedBelowMinimumLevel(QWidget *w)
{
    // A missing property reads as 0, which never refuses. With a minimum of 5, a user at level 4
    // fails 4 >= 5 and gets the error.
    const int minimumLevel = w->property("dialogMinimumLevel").toInt();
    if (minimumLevel <= 0 || User().rightsLevel >= minimumLevel)
        return false;
    ShowError(Translate(QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır")));
    return true;
}

int OpenFormClass(const QString &className, int mode, bool modal, const QString &extraFilter, QWidget *parent,
                  const std::function<void(QWidget *)> &beforeShow)
{
    // The tab host keys forms by object name, so "TFConfig" is looked up as "FConfig".
    const QString name = FormClassRegistry::componentName(className);
    FormTabHost *host = CurrentFormTabHost();
    const bool tabs = !modal && tabsInUse();
    // In tab mode an already open form is brought forward instead of being created a second time;
    // the result is 0.
    if (tabs && host->bringBack(name))
        return 0;
    // Outside tab mode, a tab form of the same name is scheduled for deletion, so the new modal
    // copy stands alone.
    if (!tabs && host)
        if (QWidget *old = host->form(name))
            old->deleteLater();
    // A form bound for a tab gets no parent; a modal one is owned by the caller's widget.
    QWidget *w = FormClassRegistry::instance().create(className, tabs ? nullptr : parent);
    if (!w) {
        ShowInfo(Translate(QStringLiteral("Form Bulunamadı : ")) + className);
        return 0;
    }
    if (refusedBelowMinimumLevel(w)) {
        delete w;
        return 0;
    }
    auto *std = qobject_cast<TFStdDev *>(w);
    if (std) {
        // The start page drops the sign, so mode -1 starts on page 1, the same page as mode 1.
        std->StartPage = qAbs(mode);
        std->ShownModally = modal || !tabs;
    }
    // The rights go by the form's own caption; the refusal names the title it shows.
    const QString caption = OwnCaption(w);
    const QString title = w->windowTitle();
    // A form that is not a standard form needs the edit right. Mode 0 needs the list right. Any
    // other mode needs edit or select.
    if (RightsSystemActive()) {
        const QString code = User().groupCode;
        bool allowed;
        if (!std)
            allowed = CanEdit(code, caption);
        else if (mode == 0)
            allowed = CanList(code, caption);
        else
            allowed = CanEdit(code, caption) || CanSelect(code, caption);
        if (!allowed) {
            delete w;
            ShowInfo(refusedToOpen(title));
            return 0;
        }
    }
    // Cleared before the form runs, so a key found afterwards comes only from this form.
    SelectedKey().clear();
    QString remembered;
    if (std) {
        // PrepareStandardForm changes eFilter in place. On the modal path the saved filter is
        // written back after the run.
        remembered = std->listDataSet()->eFilter;
        PrepareStandardForm(*std, mode, extraFilter);
    } else {
        RecordFormName(caption);
    }
    if (beforeShow)
        beforeShow(w);
    auto *dialog = qobject_cast<QDialog *>(w);
    if (modal || !tabs) {
        const int result = dialog ? dialog->exec() : 0;
        if (std)
            std->listDataSet()->eFilter = remembered;
        delete w;
        return result;
    }
    // Deleting on close fires the destroyed connection made in addForm, which removes the form's
    // tab.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    host->addForm(w);
    return 0;
}

void OpenFormByName(const QString &formName, int mode, QWidget *parent)
{
    // Only the first word of the given name is the registry name.
    const QString name = formName.section(QLatin1Char(' '), 0, 0);
    FormTabHost *host = CurrentFormTabHost();
    if (host && host->bringBack(name))
        return;
    if (RightsSystemActive()) {
        const QString code = User().groupCode;
        // With rights active, mode 0 needs the list right and mode 1 needs edit or select. Modes 2
        // and -1 are always refused here.
        const bool allowed =
            mode == 0 ? CanList(code, name) : (mode == 1 && (CanEdit(code, name) || CanSelect(code, name)));
        if (!allowed) {
            ShowInfo(name + Translate(QStringLiteral(" Adlı Formu Açma Yetkiniz Yok")));
            return;
        }
    }
    const FormRows::ListSource source = FormRows::listSource(name);
    // Without a registry row, the form list opens on rows for that name. If none match, it is
    // inserting, and the callback fills FORMADI with the name.
    if (!source.found) {
        ShowInfo(Translate(QStringLiteral("Form Adını Tanımlamayı Unutmayınız! Form Adı : ")) + name);
        // The new row is for that name.
        OpenFormClass(QStringLiteral("TFFormList"), 1, true, QStringLiteral("FORMADI=") + SqlQuote(name), parent,
                      [name](QWidget *w) {
                          auto *list = qobject_cast<TFStdDev *>(w);
                          if (list && list->listDataSet()->state() == TDDSet::State::Insert) {
                              const int i = list->listDataSet()->FieldIndex(QStringLiteral("FORMADI"));
                              if (i >= 0)
                                  list->listDataSet()->setFieldValue(i, name);
                          }
                      });
        return;
    }
    RequestedFormName() = name;
    // RequestedFormName is visible only while ForTable builds the form. With a tab host the form
    // has no parent, because the host owns it.
    TFStdDev *form = TFStdDev::ForTable(source.tableName, source.filter, QString(), host ? nullptr : parent, name);
    RequestedFormName().clear();
    form->listDataSet()->eColumns = source.columns;
    form->listDataSet()->eOrder = source.order;
    form->StartPage = qAbs(mode);
    form->ShownModally = false;
    SelectedKey().clear();
    // Only mode -1 prepares the dataset here; modes 1 and 2 only set the start page.
    if (mode == -1)
        PrepareStandardForm(*form, -1, QString());
    RecordFormName(OwnCaption(form));
    // Without a tab host the form runs modally and is deleted at once.
    if (!host) {
        form->ShownModally = true;
        form->exec();
        delete form;
        return;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    host->addForm(form);
}

void FCSR(const QString &formName, int mode, QWidget *parent)
{
    const QString className = FormRows::classOf(formName);
    // A registered class other than TFStdDev opens modally through OpenFormClass. An empty or
    // unregistered class falls back to the plain form by name.
    if (!className.isEmpty() && className.compare(QLatin1String("TFStdDev"), Qt::CaseInsensitive) != 0
        && FormClassRegistry::instance().contains(className)) {
        OpenFormClass(className, mode, true, QString(), parent);
        return;
    }
    OpenFormByName(formName, mode, parent);
}

int OpenFormAsDialog(const QString &className, int page, QWidget *parent)
{
    QWidget *w = FormClassRegistry::instance().create(className, parent);
    if (!w) {
        ShowInfo(Translate(QStringLiteral("Form Bulunamadı : ")) + className);
        return 0;
    }
    if (refusedBelowMinimumLevel(w)) {
        delete w;
        return 0;
    }
    // The rights go by the form's own caption; the refusal names the title it shows.
    const QString caption = OwnCaption(w);
    const QString title = w->windowTitle();
    // CanOpenAsDialog decides even when the rights system is inactive.
    if (!CanOpenAsDialog(User().groupCode, caption, page)) {
        delete w;
        ShowInfo(refusedToOpen(title, true));
        return 0;
    }
    SelectedKey().clear();
    if (auto *std = qobject_cast<TFStdDev *>(w)) {
        std->StartPage = page;
        std->ShownModally = true;
        // The dataset keeps its own filter, because PrepareStandardForm is not called.
        std->ensureCreated();
    } else {
        RecordFormName(caption);
    }
    auto *dialog = qobject_cast<QDialog *>(w);
    const int result = dialog ? dialog->exec() : 0;
    delete w;
    return result;
}

int OpenForPick(const QString &className, const QString &extraFilter, QWidget *parent)
{
    QWidget *w = FormClassRegistry::instance().create(className, parent);
    // An unknown class returns 0 without a message, unlike OpenFormClass.
    if (!w)
        return 0;
    if (refusedBelowMinimumLevel(w)) {
        delete w;
        return 0;
    }
    auto *std = qobject_cast<TFStdDev *>(w);
    if (std) {
        std->SelectMode = true;
        std->StartPage = 0;
    }
    // The rights go by the form's own caption; the refusal names the title it shows.
    const QString caption = OwnCaption(w);
    const QString title = w->windowTitle();
    if (RightsSystemActive()) {
        const bool allowed = std ? CanList(User().groupCode, caption) : CanEdit(User().groupCode, caption);
        if (!allowed) {
            delete w;
            ShowInfo(refusedToOpen(title, true));
            return 0;
        }
    }
    SelectedKey().clear();
    // A blank extra becomes " 1=1 ", so andFilter always appends: "X=1" becomes "X=1 AND  1=1 ".
    const QString extra = extraFilter.trimmed().isEmpty() ? QStringLiteral(" 1=1 ") : extraFilter;
    if (std) {
        std->ensureCreated();
        std->listDataSet()->eFilter = andFilter(std->listDataSet()->eFilter, extra);
    } else {
        RecordFormName(caption);
    }
    auto *dialog = qobject_cast<QDialog *>(w);
    int result = dialog ? dialog->exec() : 0;
    // A picked record overrides the dialog's own result with PickResult.
    if (std && std->RecordPicked)
        result = TFStdDev::PickResult;
    delete w;
    return result;
}

int PickFromTable(const QString &tableOrSelect, const QString &filter, const QString &caption, QWidget *parent)
{
    // Any text containing "SELECT " in any case counts as a statement, not a table name.
    const bool isSelect = tableOrSelect.toUpper().contains(QLatin1String("SELECT "));
    RequestedFormName() = tableOrSelect.section(QLatin1Char(' '), 0, 0);
    // The destructor clears RequestedFormName on every return from this function.
    struct Clear {
        ~Clear() { RequestedFormName().clear(); }
    } clearName;
    TFStdDev *form = nullptr;
    if (!isSelect) {
        form = TFStdDev::ForTable(tableOrSelect, filter,
                                  caption.isEmpty() ? tableOrSelect + QStringLiteral(" Listesi") : caption, parent,
                                  tableOrSelect);
    } else {
        // A detached dataset only parses the statement for its table name; the form name becomes
        // "F" plus that name.
        TDDSet probe(nullptr);
        probe.CommandText = tableOrSelect;
        const QString table = probe.TableNameFind();
        form = TFStdDev::ForTable(QString(), filter,
                                  caption.isEmpty() ? tableOrSelect + QStringLiteral(" Listesi") : caption, parent,
                                  QStringLiteral("F") + table);
        // The given statement stays the dataset's command.
        form->listDataSet()->eNotClrCT = true;
        form->listDataSet()->CommandText = tableOrSelect;
    }
    // The form is owned here and deleted on return.
    std::unique_ptr<TFStdDev> owner(form);
    form->SelectMode = true;
    form->StartPage = 0;
    form->ShownModally = true;
    SelectedKey().clear();
    int result = form->exec();
    if (form->RecordPicked)
        result = TFStdDev::PickResult;
    return result;
}

int OpenConfigForm(const QString &filter, QWidget *parent)
{
    // The configuration form always opens modally on its list page, narrowed by the filter.
    return OpenFormClass(QStringLiteral("TFConfig"), 0, true, filter, parent);
}
