/*
 * Function-local statics give each run-wide text one shared instance.
 */
#include "core/stdforms/selectedkey.h"

QString &SelectedKey()
{
    static QString key;
    return key;
}

QString &RequestedFormName()
{
    static QString name;
    return name;
}
