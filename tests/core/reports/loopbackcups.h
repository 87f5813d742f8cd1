#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A real cupsd on 127.0.0.1 with its own configuration and spool folder, and a printer's loopback
// listener that keeps every job it receives (one connection, one job). Queues are made with lpadmin
// as socket:// queues to the listener. ok() is false (with why()) when cupsd is not installed or
// did not start.
class LoopbackCups
{
public:
    LoopbackCups();
    ~LoopbackCups();
    bool ok() const { return m_ok; }
    QString why() const { return m_why; }
    QString server() const;   // "127.0.0.1:PORT", for CUPS_SERVER
    // A raw queue to the listener; "refusing" queues reject jobs.
    bool addQueue(const QString &name, bool refusing = false);
    // Waits until the listener has received "count" jobs in all; the jobs so far.
    std::vector<QByteArray> waitForJobs(size_t count, int timeoutMs = 20000);

private:
    void listen();
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    int m_port = 0;
    int m_listenFd = -1;
    int m_printerPort = 0;
    std::thread m_listener;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<QByteArray> m_jobs;
    bool m_ok = false;
    QString m_why;
};
