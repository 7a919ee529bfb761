#!/usr/bin/python3
"""An FTP server that behaves like a receiver's, faults included, for the tests.

Serves ROOT on 127.0.0.1 at an ephemeral port and prints the port as its
first line. Receivers list names either as full paths (older firmware) or
bare (most of today's); --listing chooses. --drop-on-stor N closes the
connection when the Nth upload begins (once); --stall-on-retr leaves every
download unanswered, --stall-on-stor every upload; --silent accepts
connections and never says a word.
Hostile ones: --listing-flood N lists N made-up names (0: names without
end) in place of a directory's files; --endless-retr answers every download
without end: fast in large blocks, slow with one byte every fifth of a
second, and tells no file's size.
Renames: --refuse-rnto N refuses the Nth RNTO (once), --refuse-rnto-from N
that one and every later one, --drop-on-rnto N closes the connection at the
Nth RNTO (once), --refuse-rnfr NAME refuses RNFR of every file of that name.
Drops at the end of an upload: --drop-after-stor N closes the connection
once the Nth upload arrived whole, before the server confirms it (once);
--drop-on-dele N closes it at the Nth DELE (once); --refuse-dele-part
refuses DELE of every temporary file (NAME.kestrow-part).
A link gone quiet: --stall-link-on-stor N leaves the Nth upload unanswered
and from then on greets no connection and answers no command.
"""

import argparse
import logging
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

stors = 0
rntos = 0
deles = 0
link_stalled = False


class Flood:
    """Made-up bouquet names, `count` of them or without end."""

    def __init__(self, count):
        self.count = count
        self.made = 0

    def more(self):
        if self.count and self.made >= self.count:
            return b""
        end = self.made + 2000 if not self.count else min(self.count, self.made + 2000)
        # Without end the names are long, so that the bytes run over before the entries.
        padding = b"" if self.count else b"x" * 240
        names = b"".join(b"userbouquet.%s%d.tv\r\n" % (padding, i) for i in range(self.made, end))
        self.made = end
        return names


class Endless:
    """Bytes without end, fast or slow."""

    def __init__(self, slow):
        self.slow = slow

    def more(self):
        if self.slow:
            time.sleep(0.2)
            return b"x"
        return b"x" * 65536


class ReceiverHandler(FTPHandler):
    full_paths = False
    drop_on_stor = 0
    stall_on_retr = False
    stall_on_stor = False
    listing_flood = None
    endless_retr = None
    refuse_rnto = 0
    refuse_rnto_from = 0
    drop_on_rnto = 0
    refuse_rnfr = None
    drop_after_stor = 0
    drop_on_dele = 0
    refuse_dele_part = False
    stall_link_on_stor = 0
    dropping = False

    def handle(self):
        if not link_stalled:
            FTPHandler.handle(self)

    def process_command(self, cmd, *args, **kwargs):
        if not link_stalled:
            FTPHandler.process_command(self, cmd, *args, **kwargs)

    def ftp_NLST(self, path):
        if self.listing_flood is not None:
            self.push_dtp_data(Flood(self.listing_flood), isproducer=True, cmd="NLST")
            return
        if not self.full_paths:
            return FTPHandler.ftp_NLST(self, path)
        try:
            names = sorted(self.fs.listdir(path))
        except OSError as err:
            self.respond("550 %s." % err.strerror)
            return
        directory = self.fs.fs2ftp(path).rstrip("/") + "/"
        data = "".join(directory + name + "\r\n" for name in names)
        self.push_dtp_data(data.encode("utf8"), cmd="NLST")

    def ftp_STOR(self, file, mode="w"):
        global stors, link_stalled
        stors += 1
        if stors == self.stall_link_on_stor:
            link_stalled = True
            return
        if stors == self.drop_on_stor:
            self.close()
            return
        if self.stall_on_stor:
            return
        self.dropping = stors == self.drop_after_stor
        return FTPHandler.ftp_STOR(self, file, mode)

    def respond(self, resp, *args, **kwargs):
        if self.dropping and resp.startswith("226"):
            self.dropping = False
            self.close()
            return
        return FTPHandler.respond(self, resp, *args, **kwargs)

    def ftp_DELE(self, path):
        global deles
        deles += 1
        if deles == self.drop_on_dele:
            self.close()
            return
        if self.refuse_dele_part and path.endswith(".kestrow-part"):
            self.respond("550 Not allowed.")
            return
        return FTPHandler.ftp_DELE(self, path)

    def ftp_SIZE(self, path):
        if self.endless_retr:
            self.respond("502 Command not implemented.")
            return
        return FTPHandler.ftp_SIZE(self, path)
    def ftp_RNFR(self, path):
        if self.refuse_rnfr and os.path.basename(path) == self.refuse_rnfr:
            self.respond("550 Not allowed.")
            return
        return FTPHandler.ftp_RNFR(self, path)

    def ftp_RNTO(self, path):
        global rntos
        rntos += 1
        if rntos == self.drop_on_rnto:
            self.close()
            return
        if rntos == self.refuse_rnto or 0 < self.refuse_rnto_from <= rntos:
            self._rnfr = None
            self.respond("553 Not allowed.")
            return
        return FTPHandler.ftp_RNTO(self, path)

    def ftp_RETR(self, file):
        if self.stall_on_retr:
            return
        if self.endless_retr:
            self.push_dtp_data(Endless(self.endless_retr == "slow"), isproducer=True, cmd="RETR")
            return
        return FTPHandler.ftp_RETR(self, file)


def silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--user", default="root")
    parser.add_argument("--password", default="")
    parser.add_argument("--listing", choices=["bare", "full"], default="bare")
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--drop-on-stor", type=int, default=0)
    parser.add_argument("--stall-on-retr", action="store_true")
    parser.add_argument("--stall-on-stor", action="store_true")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--listing-flood", type=int)
    parser.add_argument("--endless-retr", choices=["fast", "slow"])
    parser.add_argument("--refuse-rnto", type=int, default=0)
    parser.add_argument("--refuse-rnto-from", type=int, default=0)
    parser.add_argument("--drop-on-rnto", type=int, default=0)
    parser.add_argument("--refuse-rnfr")
    parser.add_argument("--drop-after-stor", type=int, default=0)
    parser.add_argument("--drop-on-dele", type=int, default=0)
    parser.add_argument("--refuse-dele-part", action="store_true")
    parser.add_argument("--stall-link-on-stor", type=int, default=0)
    args = parser.parse_args()
    if args.silent:
        silent()
        return

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, os.path.abspath(args.root),
                        perm="elr" if args.read_only else "elradfmwMT")
    ReceiverHandler.authorizer = authorizer
    ReceiverHandler.full_paths = args.listing == "full"
    ReceiverHandler.drop_on_stor = args.drop_on_stor
    ReceiverHandler.stall_on_retr = args.stall_on_retr
    ReceiverHandler.stall_on_stor = args.stall_on_stor
    ReceiverHandler.listing_flood = args.listing_flood
    ReceiverHandler.endless_retr = args.endless_retr
    ReceiverHandler.refuse_rnto = args.refuse_rnto
    ReceiverHandler.refuse_rnto_from = args.refuse_rnto_from
    ReceiverHandler.drop_on_rnto = args.drop_on_rnto
    ReceiverHandler.refuse_rnfr = args.refuse_rnfr
    ReceiverHandler.drop_after_stor = args.drop_after_stor
    ReceiverHandler.drop_on_dele = args.drop_on_dele
    ReceiverHandler.refuse_dele_part = args.refuse_dele_part
    ReceiverHandler.stall_link_on_stor = args.stall_link_on_stor
    ReceiverHandler.banner = "Dreambox FTP server ready."
    # A wrong password is answered at once, not after the usual delay.
    ReceiverHandler.auth_failed_timeout = 0
    ReceiverHandler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), ReceiverHandler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
