/*
 * Exercises FtpSession against local FtpTestServer processes, each serving a temporary folder that
 * RemoteFiles fills. The tests cover downloads, uploads, listings, renames, refused requests,
 * hidden credentials and FTPS. Each test builds a RemoteFiles tree, starts one or more servers on
 * its root, then opens sessions through serverOf and transferOptions. Results are checked by
 * reading both folders directly with readFile and namesIn, so a stray temporary or backup file
 * fails the name comparison. Servers started with "--rate" slow the large file enough for a test
 * to stop it partway.
 */
#include "ftptestserver.h"
#include "nettest.h"
#include "testcertificate.h"

#include "core/net/ftpsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A file that cannot be opened reads as the marker "<missing>" rather than as empty bytes, so a
// missing file never matches an expected empty content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Parent folders are made first, so callers can name nested paths. A failed ASSERT_TRUE here
// returns only from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Every name in a folder, hidden ones included.
QStringList namesIn(const QString &folder)
{
    // Hidden and System entries are included so a dot-named leftover still shows; the list is
    // sorted so comparisons do not depend on directory order.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A name with non-ASCII letters and a space, and content with CRLF, control bytes and UTF-8. An
// exact byte comparison catches any line-ending or encoding change made in transit.
const QString kReport = QString::fromUtf8("Rapor Ş 1.txt");
const QByteArray kReportText = QString::fromUtf8("Müşteri listesi\r\n\x01\x02 ğüşiöç").toUtf8();
// 4 * 1024 * 1024 = 4,194,304 bytes, about two seconds at the slow server's rate of 2,000,000
// bytes a second.
const int kBigSize = 4 * 1024 * 1024;

// The server's side: a file at the top, a report in a folder, and a file large enough to stop
// halfway through.
struct RemoteFiles {
    // Builds the remote tree: "a.txt" with the 8 bytes "remote a", the report under "raporlar",
    // and "big.bin".
    RemoteFiles()
    {
        writeFile(root.filePath("a.txt"), "remote a");
        writeFile(root.filePath("raporlar/" + kReport), kReportText);
        // Every byte is set from its index, so a chunk that arrives out of place or twice makes
        // the comparison with the source fail.
        QByteArray big(kBigSize, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 7 + i / 251);
        writeFile(root.filePath("big.bin"), big);
    }
    QString path(const QString &relative) const { return root.filePath(relative); }
    // The QTemporaryDir removes the folder and its contents when RemoteFiles is destroyed.
    QTemporaryDir root;
};

// Connection settings for a test server on loopback. The user is always the server's; only the
// password and the TLS flag vary between tests.
FtpServer serverOf(const FtpTestServer &s, const QString &password = FtpTestServer::password, bool tls = false)
{
    FtpServer server;
    server.host = "127.0.0.1";
    server.port = s.port;
    server.user = FtpTestServer::user;
    server.password = password;
    server.tls = tls;
    return server;
}

// A zero total limit with a 10-second stall limit. The HTTP streaming test uses the same zero
// total for a transfer that runs for seconds.
NetOptions transferOptions()
{
    NetOptions options;
    options.totalSeconds = 0;
    options.stallSeconds = 10;
    return options;
}

}   // namespace

// The new file takes the target's name only when it is whole; the step before the rename sees the old
// file still in place (a backup is made there).
TEST(FtpSession, DownloadReplacesTheFileOnlyWhenWhole)
{
    // RemoteFiles is declared before the server, so the server is destroyed first and the folder
    // is removed only after it stops.
    RemoteFiles remote;
    FtpTestServer server(remote.root.path());
    ASSERT_GT(server.port, 0);
    QTemporaryDir local;
    const QString target = local.filePath(kReport);
    // The target already exists, so the download must replace it, and the backup callback has
    // something to check.
    writeFile(target, "old report");

    // The session connects explicitly here; later tests call an operation on a fresh session and
    // expect it to succeed without this call.
    FtpSession session(serverOf(server), transferOptions());
    EXPECT_TRUE(session.connect().ok());
    TransferProgress last;
    int backups = 0;
    // The progress callback returns true to keep going. The second callback receives a reason
    // pointer and returns whether the replacement may go ahead.
    const NetError e = session.download(
        "raporlar/" + kReport, target,
        [&](const TransferProgress &p) {
            last = p;
            return true;
        },
        [&](QString *) {
            ++backups;
            EXPECT_EQ(readFile(target), "old report");
            return QFile::copy(target, target + "_05_03_2026__14_00_00");
        });
    ASSERT_TRUE(e.ok()) << e.message.toStdString();
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(readFile(target), kReportText);
    EXPECT_EQ(readFile(target + "_05_03_2026__14_00_00"), "old report");
    // Exactly two names: the new file and the backup, with no temporary file left beside them.
    EXPECT_EQ(namesIn(local.path()), QStringList({kReport, kReport + "_05_03_2026__14_00_00"}));
    // The last report shows the whole size in both done and total.
    EXPECT_EQ(last.done, kReportText.size());
    EXPECT_EQ(last.total, kReportText.size());

    // A second file over the same session, to a name that did not exist.
    ASSERT_TRUE(session.download("big.bin", local.filePath("big.bin")).ok());
    EXPECT_EQ(readFile(local.filePath("big.bin")), readFile(remote.path("big.bin")));
}

// However a download fails, the target is as it was (or still absent) and no temporary file is left.
TEST(FtpSession, AFailedDownloadLeavesTheTargetAsItWas)
{
    // One server at full speed for the quick failures, and one limited by "--rate" for the case
    // that is cancelled halfway.
    RemoteFiles remote;
    FtpTestServer server(remote.root.path());
    // 2 MB a second: the large file takes two seconds, time to stop it halfway.
    const QStringList slowly{"--rate", "2000000"};
    FtpTestServer slow(remote.root.path(), slowly);
    ASSERT_GT(server.port, 0);
    ASSERT_GT(slow.port, 0);
    // Gives a reason and returns false, so the download must fail as LocalFile and leave the
    // target untouched.
    const auto refuse = [](QString *why) {
        *why = "no backup";
        return false;
    };
    // How a case interrupts its transfer: not at all, by returning false from progress, or by
    // stopping the server mid-transfer.
    enum Stop { Never, Cancel, KillServer };
    const struct {
        const char *what;
        FtpTestServer *server;   // none: one of its own, stopped halfway
        QString password;
        QString remote;
        Stop stop;
        std::function<bool(QString *)> beforeReplace;
        // The failure kind the download must report for this case.
        NetFailure failure;
    } cases[] = {
        {"missing file", &server, FtpTestServer::password, "raporlar/yok.txt", Never, {}, NetFailure::NotFound},
        {"missing folder", &server, FtpTestServer::password, "yok/a.txt", Never, {}, NetFailure::NotFound},
        {"wrong password", &server, "yanlis", "a.txt", Never, {}, NetFailure::Login},
        {"backup refused", &server, FtpTestServer::password, "a.txt", Never, refuse, NetFailure::LocalFile},
        {"cancelled", &slow, FtpTestServer::password, "big.bin", Cancel, {}, NetFailure::Cancelled},
        {"server gone", nullptr, FtpTestServer::password, "big.bin", KillServer, {}, NetFailure::Protocol},
    };
    // Each case runs twice: once over an existing target, which must keep its content, and once
    // with no target, which must still be absent afterwards.
    for (const auto &c : cases) {
        for (const bool existed : {true, false}) {
            std::unique_ptr<FtpTestServer> own;
            FtpTestServer *used = c.server;
            // The server-killing case gets a fresh server on every pass, because a stopped server
            // cannot serve the next pass.
            if (!used) {
                own.reset(new FtpTestServer(remote.root.path(), slowly));
                used = own.get();
            }
            ASSERT_GT(used->port, 0);
            QTemporaryDir local;
            const QString target = local.filePath("hedef.bin");
            if (existed)
                writeFile(target, "old");
            FtpSession session(serverOf(*used, c.password), transferOptions());
            // Lets the first 256 KiB through. After that, KillServer stops the server but returns
            // true, so the failure comes from the lost connection (Protocol). Cancel returns
            // false, which gives Cancelled.
            const ProgressFunction progress = [&](const TransferProgress &p) {
                if (p.done < 256 * 1024 || c.stop == Never)
                    return true;
                if (c.stop == KillServer)
                    used->stop();
                return c.stop != Cancel;
            };
            QElapsedTimer t;
            t.start();
            const NetError e = session.download(c.remote, target, progress, c.beforeReplace);
            EXPECT_EQ(e.failure, c.failure) << c.what << ": " << e.message.toStdString();
            EXPECT_FALSE(e.message.isEmpty()) << c.what;
            // Only the original name, or nothing: neither a partial file nor a temporary one may
            // remain.
            EXPECT_EQ(namesIn(local.path()), existed ? QStringList({"hedef.bin"}) : QStringList()) << c.what;
            if (existed) {
                EXPECT_EQ(readFile(target), "old") << c.what;
            }
            // The whole large file needs about 2.1 s at the slow rate, so finishing under 1.5 s
            // shows the stop took effect at once rather than at the end.
            EXPECT_LT(t.elapsed(), 1500) << c.what << ": well before the whole file";
            // A NotFound message must name the remote path asked for, whether the file or its
            // folder is missing.
            if (c.failure == NetFailure::NotFound) {
                EXPECT_TRUE(e.message.contains(c.remote)) << e.message.toStdString();
            }
        }
    }
    // A local folder that does not exist fails as LocalFile, on a session that had not connected
    // before the call.
    const NetError nowhere = FtpSession(serverOf(server), transferOptions()).download("a.txt", "/nonexistent-folder/x");
    EXPECT_EQ(nowhere.failure, NetFailure::LocalFile) << nowhere.message.toStdString();
}

// Missing remote folders are made; the new file takes the remote name only when whole, and the old one
// is kept under the name asked for.
TEST(FtpSession, UploadMakesFoldersAndKeepsTheOldFileAside)
{
    RemoteFiles remote;
    FtpTestServer server(remote.root.path());
    ASSERT_GT(server.port, 0);
    QTemporaryDir local;
    const QString first = local.filePath("first.txt");
    const QString second = local.filePath("second.txt");
    writeFile(first, kReportText);
    writeFile(second, "second version");
    // Neither "yeni" nor "yeni/alt" exists on the server, so the upload must create both levels.
    const QString remotePath = "yeni/alt/" + kReport;
    const QString remoteFolder = remote.path("yeni/alt");

    FtpSession session(serverOf(server), transferOptions());
    TransferProgress last;
    // An empty third argument means no name to keep an old file under. The progress callback
    // records the last report.
    NetError e = session.upload(first, remotePath, QString(), [&](const TransferProgress &p) {
        last = p;
        return true;
    });
    ASSERT_TRUE(e.ok()) << e.message.toStdString();
    EXPECT_EQ(readFile(remote.path(remotePath)), kReportText);
    // Only the final name is in the folder, so no temporary upload name is left behind.
    EXPECT_EQ(namesIn(remoteFolder), QStringList({kReport}));
    EXPECT_EQ(last.done, kReportText.size());
    EXPECT_EQ(last.total, kReportText.size());

    e = session.upload(second, remotePath, kReport + "_05_03_2026__14_00_00");
    ASSERT_TRUE(e.ok()) << e.message.toStdString();
    EXPECT_EQ(readFile(remote.path(remotePath)), "second version");
    EXPECT_EQ(readFile(remote.path(remotePath + "_05_03_2026__14_00_00")), kReportText);
    EXPECT_EQ(namesIn(remoteFolder), QStringList({kReport, kReport + "_05_03_2026__14_00_00"}));

    // No old file to keep aside is no failure.
    ASSERT_TRUE(session.upload(second, "a2.txt", "a2.txt.eski").ok());
    EXPECT_EQ(readFile(remote.path("a2.txt")), "second version");

    // Each failure is tried against the existing "a.txt", which must keep its original content.
    const struct {
        const char *what;
        QString password;
        QString local;
        QString keepOldAs;
        NetFailure failure;
    } failures[] = {
        {"missing local file", FtpTestServer::password, local.filePath("yok.txt"), QString(), NetFailure::LocalFile},
        {"wrong password", "yanlis", second, QString(), NetFailure::Login},
        {"backup name with a folder", FtpTestServer::password, second, "../a.txt", NetFailure::InvalidRequest},
    };
    for (const auto &c : failures) {
        const NetError f =
            FtpSession(serverOf(server, c.password), transferOptions()).upload(c.local, "a.txt", c.keepOldAs);
        EXPECT_EQ(f.failure, c.failure) << c.what << ": " << f.message.toStdString();
        EXPECT_EQ(readFile(remote.path("a.txt")), "remote a") << c.what;
    }
}

// Stops a 4 MiB upload through the slow server after 256 KiB. The remote "a.txt" must be
// unchanged, and the backup name must not exist, because the old file is moved aside only for a
// whole upload.
TEST(FtpSession, ACancelledUploadLeavesTheRemoteFileAsItWas)
{
    RemoteFiles remote;
    FtpTestServer slow(remote.root.path(), {"--rate", "2000000"});
    ASSERT_GT(slow.port, 0);
    FtpSession session(serverOf(slow), transferOptions());
    const NetError e = session.upload(remote.path("big.bin"), "a.txt", "a.txt.eski",
                                      [](const TransferProgress &p) { return p.done < 256 * 1024; });
    EXPECT_EQ(e.failure, NetFailure::Cancelled) << e.message.toStdString();
    EXPECT_EQ(readFile(remote.path("a.txt")), "remote a");
    EXPECT_FALSE(QFile::exists(remote.path("a.txt.eski")));
}

// The machine listing and the "ls -l" one give the same entries: files with their sizes, folders.
TEST(FtpSession, ListsAFolderWithOrWithoutTheMachineListing)
{
    RemoteFiles remote;
    // A nested folder whose name has a space and a non-ASCII letter, to test how listing lines are
    // parsed.
    writeFile(remote.path("raporlar/alt klasör/x.txt"), "x");
    // Runs once with the server's defaults and once with "--no-mlsd", so the session must fall
    // back to the "ls -l" listing.
    for (const QStringList &options : {QStringList(), QStringList({"--no-mlsd"})}) {
        FtpTestServer server(remote.root.path(), options);
        ASSERT_GT(server.port, 0);
        FtpSession session(serverOf(server), transferOptions());
        // Turns each entry into "name size" for files or "name/" for folders, sorted, so both
        // listing kinds compare the same way.
        const auto listed = [&](const QString &folder) {
            const FtpListResult r = session.list(folder);
            EXPECT_TRUE(r.ok()) << r.error.message.toStdString();
            QStringList out;
            for (const FtpEntry &e : r.entries)
                out << e.name + (e.folder ? "/" : " " + QString::number(e.size));
            out.sort();
            return out;
        };
        const std::string kind = options.isEmpty() ? "MLSD" : "LIST";
        // "a.txt 8" is the size of "remote a"; folders show no size.
        EXPECT_EQ(listed(""), QStringList({"a.txt 8", "big.bin " + QString::number(kBigSize), "raporlar/"})) << kind;
        EXPECT_EQ(listed("raporlar"),
                  QStringList({kReport + " " + QString::number(kReportText.size()), QString::fromUtf8("alt klasör/")}))
            << kind;
        // Leading and trailing slashes are accepted on the folder path.
        EXPECT_EQ(listed("/raporlar/alt klasör/"), QStringList({"x.txt 1"})) << kind;
        // A missing folder is NotFound and comes with no entries.
        const FtpListResult missing = session.list("yok");
        EXPECT_EQ(missing.error.failure, NetFailure::NotFound) << kind;
        EXPECT_TRUE(missing.entries.isEmpty());
    }
}

// Renames take paths from the login folder, also after a transfer left the session in another folder.
TEST(FtpSession, RenamesFromTheLoginFolderWhereverTheSessionIs)
{
    RemoteFiles remote;
    FtpTestServer server(remote.root.path());
    ASSERT_GT(server.port, 0);
    QTemporaryDir local;
    FtpSession session(serverOf(server), transferOptions());
    // The download goes into a subfolder first, which may leave the session's working folder
    // there; the rename paths must still resolve from the login folder.
    ASSERT_TRUE(session.download("raporlar/" + kReport, local.filePath("r.txt")).ok());
    const NetError e = session.rename("a.txt", "raporlar/b.txt");
    ASSERT_TRUE(e.ok()) << e.message.toStdString();
    EXPECT_FALSE(QFile::exists(remote.path("a.txt")));
    EXPECT_EQ(readFile(remote.path("raporlar/b.txt")), "remote a");
    // "a.txt" was already moved, so renaming it again is NotFound.
    EXPECT_EQ(session.rename("a.txt", "c.txt").failure, NetFailure::NotFound);
}

// Remote paths that would step out of their folder or carry a second command, and a host that is no
// name, are refused before anything is sent.
TEST(FtpSession, RefusesPathsThatCouldChangeTheCommand)
{
    RemoteFiles remote;
    FtpTestServer server(remote.root.path());
    ASSERT_GT(server.port, 0);
    QTemporaryDir local;
    FtpSession session(serverOf(server), transferOptions());
    // Parent-folder steps, CRLF or LF followed by a second command, an empty path and the root
    // itself: all are refused.
    for (const QString &path : {QString("../a.txt"), QString("raporlar/../a.txt"), QString("a.txt\r\nDELE big.bin"),
                                QString("a.txt\nDELE big.bin"), QString(""), QString("/")}) {
        const NetError e = session.download(path, local.filePath("x"));
        EXPECT_EQ(e.failure, NetFailure::InvalidRequest) << path.toStdString();
        // The same paths are also refused as rename sources.
        EXPECT_EQ(session.rename(path, "z.txt").failure, NetFailure::InvalidRequest) << path.toStdString();
    }
    EXPECT_EQ(namesIn(local.path()), QStringList());
    // "big.bin" still exists, so the injected DELE never reached the server.
    EXPECT_TRUE(QFile::exists(remote.path("big.bin")));
    FtpServer bad = serverOf(server);
    // A host containing a slash and a space is refused at connect time as InvalidRequest.
    bad.host = "127.0.0.1/x y";
    EXPECT_EQ(FtpSession(bad, transferOptions()).connect().failure, NetFailure::InvalidRequest);
}

// Neither the password nor the user's name shows in the log or in a message, whatever happens.
TEST(FtpSession, CredentialsNeverReachTheLogOrAMessage)
{
    RemoteFiles remote;
    FtpTestServer server(remote.root.path());
    ASSERT_GT(server.port, 0);
    QTemporaryDir local;
    writeFile(local.filePath("up.txt"), "up");
    // Capture begins before any session exists, so everything logged from here on is collected.
    NetLogCapture log;
    QStringList messages;
    {
        FtpSession session(serverOf(server), transferOptions());
        // Messages from every kind of operation are collected: connect, a good download, a missing
        // file, an upload into a new folder and a listing.
        messages << session.connect().message << session.download("a.txt", local.filePath("a.txt")).message
                 << session.download("yok.txt", local.filePath("yok.txt")).message
                 << session.upload(local.filePath("up.txt"), "up/up.txt").message << session.list("").error.message;
    }
    const NetError refused = FtpSession(serverOf(server, "Yanlis-Parola-99"), transferOptions()).connect();
    EXPECT_EQ(refused.failure, NetFailure::Login);
    messages << refused.message;
    const QString all = log.all() + '\n' + messages.join('\n');
    // Proves the capture really recorded the transfers; without lines in the log, the absence
    // checks below would prove nothing.
    EXPECT_TRUE(log.contains("a.txt")) << "the transfers were logged: " << all.toStdString();
    // The user name is checked as well as both passwords, the right one and the refused one.
    for (const QString &secret :
         {QString(FtpTestServer::password), QString("Yanlis-Parola-99"), QString(FtpTestServer::user)})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << " in:\n" << all.toStdString();
}

// FTPS checks the server's certificate and never goes on in the clear.
TEST(FtpSession, FtpsChecksTheCertificateAndNeverFallsBackToTheClear)
{
    TestCertificate certificate;
    ASSERT_TRUE(certificate.made);
    RemoteFiles remote;
    // The secure server uses the generated certificate and key; the plain one on the same tree
    // does not speak TLS.
    FtpTestServer secure(remote.root.path(), {"--tls", certificate.certificate(), certificate.key()});
    FtpTestServer plain(remote.root.path());
    ASSERT_GT(secure.port, 0);
    ASSERT_GT(plain.port, 0);
    QTemporaryDir local;
    // Names the generated certificate as the authority to trust; the default options name none.
    NetOptions trusted = transferOptions();
    trusted.caFile = certificate.certificate();

    // Without that authority the certificate is rejected with Tls.
    const NetError untrusted = FtpSession(serverOf(secure, FtpTestServer::password, true), transferOptions())
                                   .download("a.txt", local.filePath("a"));
    EXPECT_EQ(untrusted.failure, NetFailure::Tls) << untrusted.message.toStdString();
    // TLS asked of a plain server fails as Tls instead of carrying on unencrypted.
    const NetError clearOnly =
        FtpSession(serverOf(plain, FtpTestServer::password, true), trusted).download("a.txt", local.filePath("a"));
    EXPECT_EQ(clearOnly.failure, NetFailure::Tls) << clearOnly.message.toStdString();
    // Neither failed attempt created a local file.
    EXPECT_EQ(namesIn(local.path()), QStringList());

    // One trusted session does a download, an upload into a new remote folder and a listing in
    // turn.
    FtpSession session(serverOf(secure, FtpTestServer::password, true), trusted);
    NetError e = session.download("raporlar/" + kReport, local.filePath("r.txt"));
    ASSERT_TRUE(e.ok()) << e.message.toStdString();
    EXPECT_EQ(readFile(local.filePath("r.txt")), kReportText);
    e = session.upload(local.filePath("r.txt"), "geri/r.txt");
    ASSERT_TRUE(e.ok()) << e.message.toStdString();
    EXPECT_EQ(readFile(remote.path("geri/r.txt")), kReportText);
    EXPECT_EQ(session.list("raporlar").entries.size(), 1);
}
