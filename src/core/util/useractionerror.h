#pragma once
#include <QString>
#include <stdexcept>

// A user action that must stop: the translated message is shown by the application's default
// error display and the form stays open.
class UserActionError : public std::runtime_error
{
public:
    explicit UserActionError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Stops the current user action with the message translated into the current language.
[[noreturn]] void RaiseError(const QString &message);
