#pragma once
#include <QString>
#include <QVector>

// A form's menu items from TDMENU, as a tree.
struct FormMenuItem {
    int id = 0;                   // MENUID
    QString caption;
    QString kind;                 // TUR
    QString command;              // KOMUT
    bool hasSubItems = false;     // HASSUBITEM above 0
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
