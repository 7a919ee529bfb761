#!/usr/bin/python3
"""An HTTPS server for the version check's tests.

Listens on 127.0.0.1 at an ephemeral port with the given certificate and key
and prints the port as its first line. /kestrowversion.txt answers a small
information file; /large announces and sends more than 64 KiB; /stream sends
as much without announcing its length; /moved redirects to
/kestrowversion.txt; /hang never answers; every other path is 404.
"""

import argparse
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

INFO = b"Kestrow Version Info\r\nv3.0.10\r\nFaster start\r\nNew dialog\r\n---end---\r\n"
LARGE = b"x" * (100 * 1024)


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *_):
        pass

    def send_body(self, body, announce=True):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        if announce:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass

    def do_GET(self):
        if self.path == "/kestrowversion.txt":
            self.send_body(INFO)
        elif self.path == "/large":
            self.send_body(LARGE)
        elif self.path == "/stream":
            self.send_body(LARGE, announce=False)
        elif self.path == "/moved":
            self.send_response(302)
            self.send_header("Location", "/kestrowversion.txt")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/hang":
            time.sleep(60)
        else:
            self.send_error(404)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
