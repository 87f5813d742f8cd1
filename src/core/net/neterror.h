#pragma once
#include <QString>

// Why a request or transfer failed. HTTP statuses are not failures: a 404 is an answer.
enum class NetFailure {
    None,
    InvalidRequest,   // refused before anything was sent (a bad address, a line break in a header)
    Connect,   // the server or the proxy could not be reached
    Tls,   // the secure connection failed (an untrusted certificate above all)
    Login,   // the server refused the user name or the password
    NotFound,   // the remote file or folder is not there (FTP reply 550)
    Timeout,
    TooLarge,   // the answer is larger than NetOptions::maxBodyBytes
    TooManyRedirects,
    Cancelled,
    LocalFile,   // the local file could not be read or written
    Protocol,   // anything else the server or the transfer did wrong
};

// The outcome of one request or transfer: ok(), or a failure with a sentence for the person.
struct NetError {
    NetFailure failure = NetFailure::None;
    QString message;   // names the server and says what went wrong; never holds a password
    int curlCode = 0;   // libcurl's code, for the log
    int serverReply = 0;   // the last HTTP status or FTP reply received, 0 when none came

    bool ok() const { return failure == NetFailure::None; }
    static NetError failed(NetFailure failure, const QString &message)
    {
        NetError e;
        e.failure = failure;
        e.message = message;
        return e;
    }
};
