#pragma once
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A test server written in Python on 127.0.0.1: the script is saved in a temporary folder and run with
// Debian's python3 (the one on PATH may lack Debian's packages); it prints its port as its first line.
// Its error output goes to the test's. Stopped (killed) with the object.
class ScriptServer
{
public:
    ScriptServer(const char *script, const QStringList &arguments)
    {
        QFile file(dir.filePath("server.py"));
        file.open(QIODevice::WriteOnly);
        file.write(script);
        file.close();
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start("/usr/bin/python3", QStringList{file.fileName()} + arguments);
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~ScriptServer() { stop(); }
    ScriptServer(const ScriptServer &) = delete;
    ScriptServer &operator=(const ScriptServer &) = delete;

    // Ends the server at once, as a crash would (connections are cut).
    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QString filePath(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QProcess process;
    int port = 0;
};
