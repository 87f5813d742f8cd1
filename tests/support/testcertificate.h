#pragma once
#include <QProcess>
#include <QTemporaryDir>

// A self-signed certificate for 127.0.0.1, made with the openssl tool for a test's TLS servers: trusted
// only by a client that is given it as its authority.
struct TestCertificate {
    TestCertificate()
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days",
                       "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key(),
                       "-out", certificate()});
        made =
            openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    }
    QString certificate() const { return dir.filePath("cert.pem"); }
    QString key() const { return dir.filePath("key.pem"); }

    QTemporaryDir dir;
    bool made = false;
};
