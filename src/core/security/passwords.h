#pragma once
#include <QString>

// The password prompts that guard single operations. Both ask through the dialog interface and show
// "Bu İşlemi Yapmak İçin Yetkiniz Yok !" when refused.

// The password of an operation: setting "Sistem" / operation name. An empty setting lets the user in
// without a prompt.
bool AskPassword(const QString &operation);
// The system password, setting "Sistem" / "Sistem Şifresi". Always asks; an empty system password is
// matched by confirming an empty field.
bool AskSystemPassword();
