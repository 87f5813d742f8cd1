#pragma once
#include <QString>
#include <QVector>

// A form's menu items from TDMENU, as a tree.
struct FormMenuItem {
    int id = 0;   // MENUID
    QString caption;
    QString kind;   // TUR
    QString command;   // KOMUT
    bool hasSubItems = false;   // HASSUBITEM above 0
    QVector<FormMenuItem> children;
};

// The statements, as the database receives them.
QString TopMenuStatement(const QString &formName);
QString ChildMenuStatement(const QString &formName, int parentId, bool withSubItemFlag);

// Reads the tree of a form's menu. "forToolbar" reads children only below items that report sub
// items (as toolbars do); the main menu asks for every item. An item that is its own ancestor is not
// followed again, so a loop in TDMENU cannot hang the station.
QVector<FormMenuItem> LoadFormMenu(const QString &formName, bool forToolbar = false);

// The command text of a generated item (empty when blank).
QString MenuCommand(int menuId);

// A node of the menu designer's tree: an item of TDMENU (id 0 until written) or a designed item.
struct MenuDesignNode {
    int id = 0;   // MENUID; 0 for a new item
    QString caption;
    QString componentName;   // designed items have one; TDMENU items none
    QString kind;   // TUR
    QString command;   // KOMUT
    QVector<MenuDesignNode> children;
};

// The designer's tree of a form: the generated items as TDMENU holds them.
QVector<MenuDesignNode> MenuDesignTree(const QString &formName);
// The same with the form's own (designed) items, each with its component name: a designed item is
// shown when it has children, designed or stored; a stored item of its caption is that item. The
// designed items come first, in their order, then the other stored ones.
QVector<MenuDesignNode> MenuDesignTree(const QString &formName, const QVector<MenuDesignNode> &designed);

// Writes the tree back, depth first: removed rows are deleted, every node is updated by its MENUID
// or inserted (its new MENUID stored back), with FORMADI, CAPTION, USTMENU (the parent's MENUID),
// TUR and KOMUT. A designed item is stored by its caption too when stored items hang below it, so
// that the menu builder reuses it and adds them there; designed items with nothing stored below
// them stay out of the table. False with the database's message on the first failure. A change of a
// command (a new, changed or removed one) needs the system password and is audited; refused, false
// with an empty message (the refusal has been shown).
bool SaveMenuDesign(const QString &formName, QVector<MenuDesignNode> &roots, const QList<int> &removedIds,
                    QString *error = nullptr);
