#include "useractionerror.h"

#include "translation/translate.h"

void RaiseError(const QString &message)
{
    throw UserActionError(Translate(message));
}
