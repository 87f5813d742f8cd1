#pragma once
#include <QString>

// Names the station reads from the operating system. The computer name is read again at each call
// (it keys computer parameters); tests may set overrides.
namespace SystemNames {

// The computer name, at most 49 characters; empty on failure.
QString computerName();
// The signed-in operating-system user, at most 29 characters; empty on failure.
QString windowsUserName();
// The network host name; empty on failure.
QString hostName();

void setComputerNameOverride(const QString &name);   // null QString: no override
void setUserNameOverride(const QString &name);

}   // namespace SystemNames
