/*
 * Reads a form's TDMENU rows as a tree and writes a designed tree back. Top items have USTMENU 0
 * or NULL, and children are found by USTMENU equal to their parent's MENUID. MenuDesignTree pairs
 * a designer's nodes with the stored ones by caption. SaveMenuDesign first gathers every changed
 * command and asks MayChangeStoredCode only when there is one. In a single transaction it then
 * deletes the removed items and updates or inserts the nodes top-down, so each child gets its
 * parent's new id. One audit entry per changed command is written after commit.
 */
#include "core/stdforms/formmenu.h"

#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/database/tkorvanedb.h"
#include "core/security/storedcode.h"

#include <QVariant>

#include <QSet>
#include <algorithm>
#include <functional>

static QString subItemColumn()
{
    // The sub-select returns a child's USTMENU, which is this item's own id, when the item has a
    // child, and NULL otherwise; readItems reads that as above zero.
    return QStringLiteral("(select top 1 sm.ustmenu from tdmenu sm where sm.ustmenu= TDMENU.MENUID)");
}

QString TopMenuStatement(const QString &formName)
{
    return QStringLiteral("SELECT *,   ") + subItemColumn()
        + QStringLiteral(" AS  HASSUBITEM   FROM TDMENU    WHERE (USTMENU=0 OR USTMENU IS NULL) AND  FORMADI=")
        + SqlQuote(formName);
}

QString ChildMenuStatement(const QString &formName, int parentId, bool withSubItemFlag)
{
    // "USTMENU=0" + digits: the database reads 012 as 12.
    if (withSubItemFlag)
        return QStringLiteral("SELECT *,   ") + subItemColumn()
            + QStringLiteral(" AS HASSUBITEM   FROM TDMENU  WHERE USTMENU=0") + QString::number(parentId)
            + QStringLiteral(" AND  FORMADI=") + SqlQuote(formName);
    // Without the flag HASSUBITEM is absent, and readItems marks the item as having no sub-items.
    return QStringLiteral("SELECT * FROM TDMENU WHERE USTMENU=0") + QString::number(parentId)
        + QStringLiteral(" AND  FORMADI=") + SqlQuote(formName);
}

static QVector<FormMenuItem> readItems(const QString &sql)
{
    QVector<FormMenuItem> out;
    std::unique_ptr<TDDSet> ds;
    // A statement that does not open gives an empty list, which reads as no menu.
    if (!OpenNewQuery(ds, sql))
        return out;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        FormMenuItem item;
        item.id = ds->FieldByName(QStringLiteral("MENUID")).toInt();
        item.caption = ds->FieldByName(QStringLiteral("CAPTION")).toString();
        item.kind = ds->FieldByName(QStringLiteral("TUR")).toString();
        item.command = ds->FieldByName(QStringLiteral("KOMUT")).toString();
        // FieldIndex is checked because the plain child statement has no HASSUBITEM column.
        const int sub = ds->FieldIndex(QStringLiteral("HASSUBITEM"));
        item.hasSubItems = sub >= 0 && ds->Value(sub).toInt() > 0;
        out.append(item);
    }
    return out;
}

static void addChildren(const QString &formName, FormMenuItem &item, bool forToolbar, QSet<int> &path)
{
    // The toolbar only descends into flagged items; the menu asks for the children of every item.
    if (forToolbar && !item.hasSubItems)
        return;
    // path holds the ids on the current branch, so a row whose USTMENU is its own MENUID stops
    // here instead of recursing forever.
    if (path.contains(item.id))
        return;
    path.insert(item.id);
    item.children = readItems(ChildMenuStatement(formName, item.id, forToolbar));
    for (FormMenuItem &child : item.children)
        addChildren(formName, child, forToolbar, path);
    // The id leaves the path on return, so the same id may still be read under a sibling branch.
    path.remove(item.id);
}

QVector<FormMenuItem> LoadFormMenu(const QString &formName, bool forToolbar)
{
    QVector<FormMenuItem> items = readItems(TopMenuStatement(formName));
    for (FormMenuItem &item : items) {
        QSet<int> path;
        addChildren(formName, item, forToolbar, path);
    }
    return items;
}

QString MenuCommand(int menuId)
{
    // Trimmed, so a command of spaces compares equal to an empty one.
    return SqlLookup(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID = ") + QString::number(menuId)).trimmed();
}

static MenuDesignNode designNode(const FormMenuItem &item)
{
    MenuDesignNode n;
    n.id = item.id;
    n.caption = item.caption;
    n.kind = item.kind;
    n.command = item.command;
    for (const FormMenuItem &child : item.children)
        n.children.append(designNode(child));
    return n;
}

QVector<MenuDesignNode> MenuDesignTree(const QString &formName)
{
    QVector<MenuDesignNode> out;
    for (const FormMenuItem &item : LoadFormMenu(formName))
        out.append(designNode(item));
    return out;
}

QVector<MenuDesignNode> MenuDesignTree(const QString &formName, const QVector<MenuDesignNode> &designed)
{
    std::function<QVector<MenuDesignNode>(QVector<MenuDesignNode>, const QVector<MenuDesignNode> &)> merge;
    // Each designed node takes the first stored node with the same caption and removes it, so
    // duplicate captions pair one to one in order. The stored id, kind and command are kept, and
    // the children are merged the same way. Stored [A,B] with designed [B, C without children]
    // gives [B with B's id, A]: C is dropped, and the unmatched stored A is appended.
    merge = [&merge](QVector<MenuDesignNode> stored, const QVector<MenuDesignNode> &own) {
        QVector<MenuDesignNode> out;
        for (const MenuDesignNode &d : own) {
            int at = -1;
            for (int i = 0; i < stored.size() && at < 0; ++i)
                if (stored.at(i).caption == d.caption)
                    at = i;
            MenuDesignNode n = d;
            if (at >= 0) {
                const MenuDesignNode s = stored.takeAt(at);
                n.id = s.id;
                n.kind = s.kind;
                n.command = s.command;
                n.children = merge(s.children, d.children);
            } else {
                n.children = merge({}, d.children);
            }
            if (at >= 0 || !d.children.isEmpty())
                out.append(n);
        }
        out += stored;
        return out;
    };
    return merge(MenuDesignTree(formName), designed);
}

// Whether a node or one below it belongs in TDMENU: every stored or new item, not a designed one alone.
static bool holdsStoredItems(const MenuDesignNode &n)
{
    // A node without a component name, or with a database id, is a menu item; a designed-only node
    // counts only through a stored descendant.
    if (n.componentName.isEmpty() || n.id > 0)
        return true;
    return std::any_of(n.children.begin(), n.children.end(), holdsStoredItems);
}

static bool saveNodes(TKorvaneDB &db, const QString &formName, QVector<MenuDesignNode> &nodes, int parentId,
                      QString *error)
{
    for (MenuDesignNode &n : nodes) {
        if (!holdsStoredItems(n))
            continue;
        {
            int affected = 0;
            // With an id, the row is updated first; affected 0 means the row no longer exists, so
            // it is inserted anew.
            if (n.id > 0
                && !db.ExecuteBound(
                    QStringLiteral("UPDATE TDMENU SET FORMADI=?,CAPTION=?,USTMENU=?,TUR=?,KOMUT=? WHERE MENUID=?"),
                    {formName, n.caption, parentId, n.kind, n.command, n.id}, error, &affected))
                return false;
            if (n.id <= 0 || affected == 0) {
                QVariant newId;
                if (!db.ExecuteBound(
                        QStringLiteral("INSERT INTO TDMENU (FORMADI,CAPTION,USTMENU,TUR,KOMUT) VALUES (?,?,?,?,?)"),
                        {formName, n.caption, parentId, n.kind, n.command}, error, nullptr, &newId))
                    return false;
                // The new id comes from the insert, or else the highest MENUID in the table.
                n.id = newId.isValid() ? newId.toInt()
                                       : SqlLookup(QStringLiteral("SELECT MAX(MENUID) FROM TDMENU")).toInt();
            }
        }
        // Children are saved after their parent, so USTMENU gets the parent's id. The id is
        // written back into the tree, so the caller sees the stored ids.
        if (!saveNodes(db, formName, n.children, n.id, error))
            return false;
    }
    return true;
}

namespace {
struct CommandChange {
    int id = 0;
    QString caption;
    QString before;
    QString after;
};

// The commands the save changes: of stored items, new items and removed ones.
void collectCommandChanges(const QVector<MenuDesignNode> &nodes, QVector<CommandChange> *changes)
{
    for (const MenuDesignNode &n : nodes) {
        if (!holdsStoredItems(n))
            continue;
        // A new item is compared with an empty command, so a new item that has a command counts as
        // a change.
        const QString before = n.id > 0 ? MenuCommand(n.id) : QString();
        if (before != n.command.trimmed())
            changes->append({n.id, n.caption, before, n.command});
        collectCommandChanges(n.children, changes);
    }
}
}   // namespace

bool SaveMenuDesign(const QString &formName, QVector<MenuDesignNode> &roots, const QList<int> &removedIds,
                    QString *error)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    // A menu command runs as a script at every station.
    QVector<CommandChange> changes;
    collectCommandChanges(roots, &changes);
    for (int id : removedIds)
        if (const QString before = MenuCommand(id); !before.isEmpty())
            changes.append({id, QString(), before, QString()});
    // Edits to captions or structure alone never ask for the password.
    if (!changes.isEmpty() && !MayChangeStoredCode()) {
        if (error)
            error->clear();   // the refusal has been shown
        return false;
    }
    TKorvaneDB &db = *dm->DB;
    // When the transaction does not begin, the statements run on their own and no rollback or
    // commit is issued.
    const bool tx = db.BeginTrans();
    for (int id : removedIds) {
        if (!db.Execute(QStringLiteral("DELETE FROM TDMENU WHERE MENUID = ") + QString::number(id), error)) {
            if (tx)
                db.RollbackTrans();
            return false;
        }
    }
    if (!saveNodes(db, formName, roots, 0, error)) {
        if (tx)
            db.RollbackTrans();
        return false;
    }
    if (tx)
        db.CommitTrans();
    // The changes were gathered before saving, so a new item's entry carries id 0, e.g. "TDMENU"
    // "FORM 0" "Yeni: ->komut" for a new item captioned Yeni.
    for (const CommandChange &c : changes)
        AuditStoredCodeChange(QStringLiteral("TDMENU"), formName + QLatin1Char(' ') + QString::number(c.id),
                              QStringLiteral("KOMUT"),
                              c.caption + QStringLiteral(": ") + c.before + QStringLiteral("->") + c.after);
    return true;
}
