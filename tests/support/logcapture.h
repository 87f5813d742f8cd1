/*
 * Routes Qt's log messages into a list while the object lives. The constructor installs a static
 * handler and registers itself as the current capture. The handler appends each message to that
 * capture. The destructor reinstalls the earlier handler. Because current() holds a single
 * capture, a newer capture takes messages over from an older one.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Collects what Qt logs while it lives ("category: text" a line), instead of printing it.
class LogCapture
{
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)) { current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The warnings of one category, their texts only.
    QStringList warnings(const char *category) const
    {
        QStringList out;
        for (const Entry &e : m_entries)
            if (e.type == QtWarningMsg && e.category == QLatin1String(category))
                out << e.text;
        return out;
    }

private:
    struct Entry {
        QtMsgType type;
        QString category;
        QString text;
    };
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Messages that arrive while no capture is current are dropped, not passed on to the
        // previous handler.
        if (LogCapture *capture = current())
            capture->m_entries.append({type, QString::fromUtf8(context.category), text});
    }

    QtMessageHandler m_previous;
    QVector<Entry> m_entries;
};
