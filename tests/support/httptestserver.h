#pragma once
#include "scriptserver.h"

#include <QFile>
#include <QStringList>

// An HTTP server on 127.0.0.1 whose paths say what it does (one thread a request):
//   /status/N          answers status N with the body "status N"
//   /echo              answers the method, the header X-Kartbas and the body, one line each
//   /slow/MS           answers "late" after MS milliseconds
//   /stall             announces 100 bytes, sends 10 and falls silent
//   /redirect/loop     redirects to itself; /redirect/to/PATH to /PATH; /redirect/file to file:///etc/passwd
//   /big/N             N bytes with their length announced; /unannounced/N the same without (ended by closing)
//   /stream            64 kB pieces with no end, until the client goes away
// A request in absolute form ("GET http://host/path", as clients send to a proxy) is answered
// "proxied " + the address. Each request's method and target are logged (requests()).
// "--tls CERT KEY" serves HTTPS instead.
inline const char kHttpTestServer[] = R"PY(
import os, ssl, sys, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
log = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "requests.log")
class H(BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def answer(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers: self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD": self.wfile.write(body)
    def handle_one(self):
        with open(log, "a", encoding="utf-8") as f: f.write(self.command + " " + self.path + "\n")
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        p = self.path
        if p.startswith("http://") or p.startswith("https://"):
            return self.answer(200, ("proxied " + p).encode())
        if p.startswith("/status/"):
            n = int(p.split("/")[2]); return self.answer(n, b"" if n in (204, 304) else ("status %d" % n).encode())
        if p == "/echo":
            return self.answer(200, self.command.encode() + b"\n" + (self.headers.get("X-Kartbas") or "").encode("latin-1") + b"\n" + body)
        if p.startswith("/slow/"):
            time.sleep(int(p.split("/")[2]) / 1000.0); return self.answer(200, b"late")
        if p == "/stall":
            self.send_response(200); self.send_header("Content-Length", "100"); self.end_headers()
            self.wfile.write(b"x" * 10); self.wfile.flush(); time.sleep(30); return
        if p == "/redirect/loop":
            return self.answer(302, b"", [("Location", "/redirect/loop")])
        if p.startswith("/redirect/to/"):
            return self.answer(302, b"", [("Location", p[len("/redirect/to"):])])
        if p == "/redirect/file":
            return self.answer(302, b"", [("Location", "file:///etc/passwd")])
        if p.startswith("/big/"):
            return self.answer(200, b"x" * int(p.split("/")[2]))
        if p.startswith("/unannounced/"):
            self.send_response(200); self.send_header("Connection", "close"); self.end_headers()
            self.wfile.write(b"x" * int(p.split("/")[2])); self.close_connection = True; return
        if p == "/stream":
            self.send_response(200); self.send_header("Connection", "close"); self.end_headers()
            while True:
                self.wfile.write(b"x" * 65536); time.sleep(0.005)
        self.answer(404, b"no such path")
    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_PATCH = handle_one
class S(ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, address): pass   # clients that give up are part of the tests
s = S(("127.0.0.1", 0), H)
if len(sys.argv) > 3 and sys.argv[1] == "--tls":
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER); ctx.load_cert_chain(sys.argv[2], sys.argv[3])
    s.socket = ctx.wrap_socket(s.socket, server_side=True)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY";

struct HttpTestServer : ScriptServer {
    explicit HttpTestServer(const QStringList &arguments = {}) : ScriptServer(kHttpTestServer, arguments) {}
    QString url(const QString &path, const QString &scheme = "http") const
    {
        return QString("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path);
    }
    QStringList requests() const
    {
        QFile f(filePath("requests.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};
