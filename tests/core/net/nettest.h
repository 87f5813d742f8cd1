/*
 * Test helpers shared by the network tests: a gtest printer that shows NetFailure values by name,
 * and NetLogCapture, which collects every Qt log message while an instance exists. The capture
 * enables the net debug category, so transport-level lines are collected too.
 */
#pragma once
#include "core/net/neterror.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <ostream>

// Failure kinds by name in test messages.
inline void PrintTo(NetFailure f, std::ostream *os)
{
    switch (f) {
    case NetFailure::None:
        *os << "None";
        return;
    case NetFailure::InvalidRequest:
        *os << "InvalidRequest";
        return;
    case NetFailure::Connect:
        *os << "Connect";
        return;
    case NetFailure::Tls:
        *os << "Tls";
        return;
    case NetFailure::Login:
        *os << "Login";
        return;
    case NetFailure::NotFound:
        *os << "NotFound";
        return;
    case NetFailure::Timeout:
        *os << "Timeout";
        return;
    case NetFailure::TooLarge:
        *os << "TooLarge";
        return;
    case NetFailure::TooManyRedirects:
        *os << "TooManyRedirects";
        return;
    case NetFailure::Cancelled:
        *os << "Cancelled";
        return;
    case NetFailure::LocalFile:
        *os << "LocalFile";
        return;
    case NetFailure::Protocol:
        *os << "Protocol";
        return;
    }
}

// Everything the program logs while it lives, the transport's debug lines included.
class NetLogCapture
{
public:
    // Clears lines kept from an earlier capture, enables the net debug category, and installs the
    // handler while keeping the previous one for the destructor.
    NetLogCapture()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("kartbas.net.debug=true"));
        m_previous = qInstallMessageHandler(&NetLogCapture::record);
    }
    // Restores the previous handler and resets the filter rules to none, which removes any other
    // rules as well.
    ~NetLogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    QString all() const
    {
        QMutexLocker lock(&mutex());
        return lines().join('\n');
    }
    bool contains(const QString &text) const { return all().contains(text); }

private:
    // Static storage, because the handler is a plain function with no instance; every capture
    // object shares these lines.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    // Guards the lines, since log messages can come from any thread.
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    // Stores the message only; it is not passed on to the previous handler, so it does not appear
    // in normal output during capture.
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex());
        lines() << message;
    }
    QtMessageHandler m_previous = nullptr;
};
