#pragma once
#include "scriptserver.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// An FTP server on 127.0.0.1 (pyftpdlib, no root needed) with one user whose home is root(). Options:
// "--tls CERT KEY" (FTPS, TLS required on both connections), "--no-mlsd" (a server without the
// machine listing), "--rate BYTES" (transfers at most that many bytes a second).
inline const char kFtpTestServer[] = R"PY(
import argparse, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
a = argparse.ArgumentParser()
a.add_argument("root"); a.add_argument("user"); a.add_argument("password")
a.add_argument("--tls", nargs=2); a.add_argument("--no-mlsd", action="store_true"); a.add_argument("--rate", type=int)
o = a.parse_args()
users = DummyAuthorizer()
users.add_user(o.user, o.password, o.root, perm="elradfmwMT")
base = TLS_FTPHandler if o.tls else FTPHandler
class H(base): pass
H.authorizer = users
H.auth_failed_timeout = 0
if o.tls:
    H.certfile, H.keyfile = o.tls
    H.tls_control_required = H.tls_data_required = True
    # libcurl shakes hands on the data connection before it sends the transfer command; pyftpdlib
    # would take that early data for a closed connection.
    class TD(TLS_DTPHandler):
        def readable(self):
            return self._ssl_accepting or super().readable()
    H.dtp_handler = TD
if o.no_mlsd:
    H.proto_cmds = {k: v for k, v in base.proto_cmds.items() if k not in ("MLSD", "MLST")}
if o.rate:
    class D(ThrottledDTPHandler): read_limit = write_limit = o.rate
    H.dtp_handler = D
s = FTPServer(("127.0.0.1", 0), H)
print(s.address[1], flush=True)
s.serve_forever(handle_exit=False)
)PY";

struct FtpTestServer : ScriptServer {
    static constexpr const char *user = "otelftp";
    static constexpr const char *password = "Gizli-Parola-42";

    explicit FtpTestServer(const QString &root, const QStringList &options = {})
        : ScriptServer(kFtpTestServer, QStringList{root, user, password} + options)
    {}
};
