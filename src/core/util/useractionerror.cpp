/*
 * Throws a UserActionError with the message put through Translate.
 */
#include "core/util/useractionerror.h"

#include "core/services/translate.h"

void RaiseError(const QString &message)
{
    throw UserActionError(Translate(message));
}
