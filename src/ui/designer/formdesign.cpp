/*
 * Rebuilds a form's stored design on a surface without a layout, which is added to the record
 * page. Rows are read by the form's object name. Each row either reuses a child of the form with
 * the row's name or makes a new widget from a table that maps stored class names to a kind. Combo
 * items come from the row's text, and lookup items come from a query that may only read. Widgets
 * are bound to their field and given their stored size and visibility. A second pass moves them
 * into their stored parents, they are then chained in tab order, and the surface's minimum size is
 * set to cover its direct children.
 */
#include "ui/designer/formdesign.h"

#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "core/stdforms/formdesignrows.h"
#include "ui/stdforms/dbradiogroup.h"
#include "ui/stdforms/tfstddev.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace {

// One entry of the class table: a stored class name and the kind string that makeWidget
// understands.
struct ClassInfo {
    const char *className;
    const char *kind;   // label, dblabel, edit, date, memo, check, radio, combo, lookup, button
};

// Every class the designer can place, and what stands for it here.
const ClassInfo classes[] = {
    {"TcxLabel", "label"},
    {"TcxDBLabel", "dblabel"},
    {"TcxDBTextEdit", "edit"},
    {"TcxDBDateEdit", "date"},
    {"TcxDBMemo", "memo"},
    {"TcxDBCheckBox", "check"},
    {"TcxDBRadioGroup", "radio"},
    {"TcxDBMaskEdit", "edit"},
    {"TcxDBComboBox", "combo"},
    {"TcxDBCurrencyEdit", "edit"},
    {"TcxDBLookupComboBox", "lookup"},
    {"TSpeedButton", "button"},
    {"TBitBtn", "button"},
    {"TcxDBSpinEdit", "edit"},
    {"TDBEdit", "edit"},
    {"TDBMemo", "memo"},
    {"TMaskEdit", "edit"},
    {"TStaticText", "label"},
};

// Returns a new widget with no parent for a kind, or null for an unknown kind. Only label, check,
// radio and button use the caption. The "dblabel" kind is a frameless read-only line edit, so it
// can show a bound value.
QWidget *makeWidget(const QString &kind, const QString &caption)
{
    if (kind == QLatin1String("label"))
        return new QLabel(caption);
    if (kind == QLatin1String("dblabel")) {
        auto *e = new QLineEdit;
        e->setReadOnly(true);
        e->setFrame(false);
        return e;
    }
    if (kind == QLatin1String("edit"))
        return new QLineEdit;
    if (kind == QLatin1String("date")) {
        auto *d = new QDateEdit;
        d->setCalendarPopup(true);
        return d;
    }
    if (kind == QLatin1String("memo"))
        return new QPlainTextEdit;
    if (kind == QLatin1String("check"))
        return new QCheckBox(caption);
    if (kind == QLatin1String("radio"))
        return new DBRadioGroup(caption);
    if (kind == QLatin1String("combo") || kind == QLatin1String("lookup"))
        return new QComboBox;
    if (kind == QLatin1String("button"))
        return new QPushButton(caption);
    return nullptr;
}

// A stored list SQL may only read: one SELECT, nothing after it.
bool readsOnly(const QString &sql)
{
    // The text is trimmed first, so leading blanks before SELECT are allowed. The SELECT keyword
    // is matched without regard to case.
    const QString s = sql.trimmed();
    if (!s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return false;
    // Each single quote toggles the quoted state, so a semicolon inside a string literal is
    // ignored. Only a semicolon in the very last position may stand outside quotes. For example,
    // "SELECT a FROM t;" passes, "SELECT ';' FROM t" passes, and "SELECT 1; DELETE FROM t" fails.
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(';') && i != s.size() - 1)
            return false;
    }
    return true;
}

}   // namespace

QString DesignedWidgetKind(const QString &className)
{
    // A linear search that ignores case; the first matching entry gives the kind.
    for (const ClassInfo &c : classes)
        if (className.compare(QLatin1String(c.className), Qt::CaseInsensitive) == 0)
            return QLatin1String(c.kind);
    return QString();
}

int LoadFormDesign(TFStdDev &form)
{
    QVector<DesignedControl> rows;
    // A failed read and an empty design both return 0 before any surface is made.
    if (!ReadDesignRows(form.objectName(), &rows) || rows.isEmpty())
        return 0;

    // Designed controls keep their stored positions: they sit on a surface without a layout.
    auto *surface = new QWidget;
    surface->setObjectName(QStringLiteral("DesignSurface"));
    form.addRecordWidget(surface);
    struct Placed {
        QWidget *widget;
        QString parent;
        int order;
    };
    QVector<Placed> placed;
    for (const DesignedControl &row : qAsConst(rows)) {
        const QString &name = row.name;
        // A widget already on the form under the row's name is reused. An empty name never looks
        // one up.
        QWidget *w = name.isEmpty() ? nullptr : form.findChild<QWidget *>(name);
        const QString kind = DesignedWidgetKind(row.className);
        if (!w) {
            if (kind.isEmpty())
                continue;   // a class this station does not make: skipped without a word
            w = makeWidget(kind, row.caption);
            // The new widget takes the row's name even when that name is empty. It sits on the
            // surface until the parent pass.
            w->setObjectName(name);
            w->setParent(surface);
        }
        if (kind == QLatin1String("combo")) {
            auto *combo = qobject_cast<QComboBox *>(w);
            combo->clear();
            // Items are one per line, split on LF or CRLF, with blank lines dropped; they replace
            // any earlier items. For example, "A\r\nB\n\nC" gives A, B and C.
            combo->addItems(row.items.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts));
        } else if (kind == QLatin1String("lookup")) {
            const QString &sql = row.lookupSql;
            if (!sql.trimmed().isEmpty()) {
                if (!readsOnly(sql)) {
                    ShowError(QStringLiteral("%1: a lookup list may only read (SELECT): %2").arg(name, sql));
                } else {
                    // The query is owned here and freed when this block ends.
                    std::unique_ptr<TDDSet> list;
                    if (OpenNewQuery(list, sql)) {
                        auto *combo = qobject_cast<QComboBox *>(w);
                        // Only the first name of a ';'-separated field list is shown; with none,
                        // the query's first column is shown. Each item carries the key field's
                        // value as its data, or no data when no key field is stored.
                        const QString shown = row.lookupListFields.section(QLatin1Char(';'), 0, 0);
                        const QString &key = row.lookupKeyField;
                        for (list->First(); !list->Eof(); list->Next())
                            combo->addItem(shown.isEmpty() ? list->AsString(list->FieldName(0)) : list->AsString(shown),
                                           key.isEmpty() ? QVariant() : list->FieldByName(key));
                    }
                }
            }
        }
        // Bound to the list's data source (the form's only one here); another name leaves it unbound.
        if (!row.field.isEmpty() && kind != QLatin1String("label") && kind != QLatin1String("button")
            && (row.dataSource.isEmpty() || row.dataSource.compare(QLatin1String("dsDBG"), Qt::CaseInsensitive) == 0))
            form.bindField(w, row.field);
        if (auto *l = qobject_cast<QLabel *>(w); l && kind == QLatin1String("label"))
            l->setText(row.caption);
        // Stored width and height win. A missing one falls back to the widget's size hint, and
        // each is at least 1 pixel.
        w->setGeometry(row.left, row.top, qMax(1, row.width.value_or(w->sizeHint().width())),
                       qMax(1, row.height.value_or(w->sizeHint().height())));
        w->setVisible(row.visible);
        // The parent name and tab order are kept for the two passes below.
        placed.append({w, row.parent, row.tabOrder});
    }
    // Parents last, so a container made from a later row still takes its children.
    for (const Placed &p : placed) {
        // A parent that is empty, not found or the widget itself sends the widget to the surface.
        QWidget *parent = p.parent.isEmpty() ? nullptr : form.findChild<QWidget *>(p.parent);
        if (!parent || parent == p.widget)
            parent = surface;
        if (p.widget->parentWidget() != parent) {
            // QWidget::setParent hides the widget, so its geometry and visibility are saved and
            // put back.
            const QRect g = p.widget->geometry();
            const bool shown = !p.widget->isHidden();
            p.widget->setParent(parent);
            p.widget->setGeometry(g);
            p.widget->setVisible(shown);
        }
    }
    QVector<Placed> ordered;
    // Only positive tab orders take part. They are sorted ascending and each is chained after the
    // one before; std::sort leaves equal orders in no defined relative order.
    for (const Placed &p : placed)
        if (p.order > 0)
            ordered.append(p);
    std::sort(ordered.begin(), ordered.end(), [](const Placed &a, const Placed &b) { return a.order < b.order; });
    for (int i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i - 1).widget, ordered.at(i).widget);
    QRect bounds;
    // The union starts from a null rectangle and covers only the surface's direct children, so
    // widgets moved into other parents are not counted.
    for (QWidget *child : surface->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        bounds |= child->geometry();
    // For example, a single child at (10, 20) sized 100x30 has right 109 and bottom 49, giving a
    // minimum of 110x50.
    surface->setMinimumSize(bounds.right() + 1, bounds.bottom() + 1);
    // The count includes reused widgets as well as newly made ones.
    return placed.size();
}

int StoredFormDesigns::loadDesign(TFStdDev &form)
{
    return LoadFormDesign(form);
}
