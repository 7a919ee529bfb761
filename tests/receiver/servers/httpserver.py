#!/usr/bin/python3
"""A web server that answers like a receiver's web interface, for the tests.

Listens on 127.0.0.1 at an ephemeral port and prints the port as its first
line. Enigma 1: /cgi-bin/reloadSettings and /cgi-bin/reloadUserBouquets
answer "+ok" (--upper: "+OK"), /cgi-bin/switchService "0". Enigma 2:
/web/servicelistreload and /web/zap answer an e2simplexmlresult with
e2state True; POST /web/session gives an e2sessionid. Every request is
appended to RECORD as "METHOD path?query", followed by "FILES a,b" with the
files of --check-dir at that moment when given. --mode: 401 refuses every
login, 404 knows no page, 412 wants a session id, hang never answers;
hostile answers: endless sends a chunked body without end, huge announces
4 GiB and sends without end, drip sends one byte of its body every half
second, echo-auth answers with the Authorization header it was sent.
"""

import argparse
import base64
import os
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

SESSION = "s3ss10n"


def result(state):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<e2simplexmlresult>\n'
            "<e2state>%s</e2state>\n<e2statetext>done</e2statetext>\n</e2simplexmlresult>\n" % state)


class Handler(BaseHTTPRequestHandler):
    args = None

    def log_message(self, *_):
        pass

    def record(self):
        with open(self.args.record, "a", encoding="utf8") as out:
            out.write("%s %s\n" % (self.command, self.path))
            if self.args.check_dir:
                out.write("FILES %s\n" % ",".join(sorted(os.listdir(self.args.check_dir))))

    def answer(self, status, body):
        data = body.encode("utf8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain" if not body.startswith("<?xml") else "text/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self):
        self.record()
        mode = self.args.mode
        if mode == "hang":
            time.sleep(3600)
            return
        if mode in ("endless", "huge", "drip", "echo-auth"):
            self.hostile(mode)
            return
        login = "Basic " + base64.b64encode(("%s:%s" % (self.args.user, self.args.password)).encode()).decode()
        if mode == "401" or self.headers.get("Authorization") != login:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="dm900"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "404":
            self.answer(404, "not found")
            return
        url = urlsplit(self.path)
        query = parse_qs(url.query)
        if url.path == "/web/session" and self.command == "POST":
            self.answer(200, '<?xml version="1.0" encoding="UTF-8"?>\n<e2sessionid>%s</e2sessionid>\n' % SESSION)
            return
        if url.path.startswith("/web/") and mode == "412" and query.get("sessionid") != [SESSION]:
            self.answer(412, "session required")
            return
        if url.path in ("/cgi-bin/reloadSettings", "/cgi-bin/reloadUserBouquets"):
            self.answer(200, "+OK" if self.args.upper else "+ok")
        elif url.path == "/cgi-bin/switchService":
            self.answer(200, "0")
        elif url.path in ("/web/servicelistreload", "/web/zap"):
            self.answer(200, result("True"))
        else:
            self.answer(404, "not found")

    def hostile(self, mode):
        self.protocol_version = "HTTP/1.1"
        self.send_response(200)
        self.send_header("Connection", "close")
        self.send_header("Content-Type", "text/xml")
        if mode == "echo-auth":
            body = ("Authorization: %s" % self.headers.get("Authorization")).encode()
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if mode == "endless":
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(4 << 30 if mode == "huge" else 1000))
        self.end_headers()
        chunk = b"<e2state>True</e2state>" * 400
        try:
            while True:
                if mode == "endless":
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                elif mode == "huge":
                    self.wfile.write(chunk)
                else:
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.5)
        except OSError:
            pass

    do_GET = handle_any
    do_POST = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--mode", default="normal", choices=["normal", "401", "404", "412", "hang", "endless", "huge", "drip", "echo-auth"])
    parser.add_argument("--upper", action="store_true")
    parser.add_argument("--check-dir")
    Handler.args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
