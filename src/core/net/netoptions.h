#pragma once
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>

// How far a transfer has come. total is -1 while the size is not known.
struct TransferProgress {
    qint64 done = 0;
    qint64 total = -1;
};
// Called many times a second while data flows and about once a second while it does not, on the
// thread that runs the transfer. Answering false gives the transfer up (a Cancelled failure).
using ProgressFunction = std::function<bool(const TransferProgress &)>;

// What every request and transfer shares. The defaults suit a short request to a web service; a
// file transfer sets totalSeconds to 0 and lets stallSeconds end a transfer that stopped moving.
struct NetOptions {
    int connectSeconds = 10;   // to reach the server (and the proxy)
    int totalSeconds = 30;   // the whole request; 0: no limit
    int stallSeconds = 15;   // no byte for this long ends the request (also a silent server); 0: no limit
    // "" takes the proxy from the environment (http_proxy, https_proxy, all_proxy, no_proxy);
    // noProxy() uses none, whatever the environment says; anything else is the proxy's address.
    QString proxy;
    // Certificates are checked against the system's authorities and those in caFile (PEM) when it is
    // set: a private authority is trusted that way, not by switching the check off.
    QString caFile;
    // Off only where a caller says so in code; every request made so leaves a warning in the log.
    bool verifyTls = true;
    int maxRedirects = 5;   // HTTP; 0: a redirect is handed back as the answer
    // An answer or listing held in memory larger than this fails (TooLarge) instead of growing.
    qint64 maxBodyBytes = 16 * 1024 * 1024;
    // Set from another thread to give the request up; it ends within a tenth of a second.
    const std::atomic_bool *cancelled = nullptr;

    // The value of proxy that means no proxy at all.
    static QString noProxy() { return QStringLiteral("direct"); }
};
