/*
 * Runs the translation test server as a Python script through ScriptServer, with the mode as its
 * only argument. For each GET request, the script appends a tab-separated line (path, q, langpair)
 * to requests.log in its own folder, and requests() reads that file back from the same temporary
 * directory. base() builds the address from the port the script printed; that port stays 0 if
 * nothing was printed in time.
 */
#pragma once
#include "scriptserver.h"

#include <QFile>
#include <QStringList>

// A translation service on 127.0.0.1: records each request's decoded q and langpair, one line each, and
// answers by its mode: "json" (the translation "EN:" + q), "slow" (the same after 2 s), "500", "silent"
// (never answers), "text".
inline const char kTranslationServer[] = R"PY(
import os, sys, json, time, urllib.parse
from http.server import BaseHTTPRequestHandler, HTTPServer
mode, log = sys.argv[1], os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "requests.log")
class H(BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        u = urllib.parse.urlsplit(self.path)
        q = urllib.parse.parse_qs(u.query, keep_blank_values=True)
        with open(log, "a", encoding="utf-8") as f:
            f.write(u.path + "\t" + q.get("q", [""])[0] + "\t" + q.get("langpair", [""])[0] + "\n")
        if mode == "silent":
            time.sleep(30); return
        if mode == "slow":
            time.sleep(2)
        if mode == "500":
            self.send_response(500); self.end_headers(); return
        body = (json.dumps({"responseData": {"translatedText": "EN:" + q.get("q", [""])[0] + " &amp; &#39;x&#39;"},
                            "responseStatus": 200}) if mode in ("json", "slow") else "<html>no</html>").encode()
        self.send_response(200); self.send_header("Content-Length", str(len(body))); self.end_headers()
        self.wfile.write(body)
s = HTTPServer(("127.0.0.1", 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY";

struct TranslationServer : ScriptServer {
    explicit TranslationServer(const QString &mode) : ScriptServer(kTranslationServer, {mode}) {}
    QString base() const { return QString("http://127.0.0.1:%1").arg(port); }
    QStringList requests() const
    {
        QFile f(filePath("requests.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Gives one entry per logged request with empty lines dropped; a missing log, as before
        // any request, gives an empty list.
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};
