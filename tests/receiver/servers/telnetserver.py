#!/usr/bin/python3
"""A Telnet server that logs in like a receiver's shell, for the tests.

Listens on 127.0.0.1 at an ephemeral port and prints the port as its first
line. Each connection gets some option offers and a sub-negotiation, then
"login:", "Password:" (in two pieces) and the prompt, and every line the
client sends is appended to RECORD ("LINE text"), as is every option answer
("IAC command option"). "reboot" closes the connection. --mode silent never
says a word; --mode drop closes the connection after the user name; --mode
echo echoes every line, the password included; --mode repeat-do asks for
the same option a thousand times before the login; --mode chatty answers
every command with 6000 numbered lines ("line 00000" on). Floods that never end:
flood sends text without a line break, ff runs of the byte 0xFF, lines
empty lines, iac-do requests for options while it never reads.
"""

import argparse
import socket
import sys
import threading
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE = 1, 3, 24


class Session:
    def __init__(self, conn, args):
        self.conn = conn
        self.args = args
        self.buffer = b""

    def record(self, text):
        with open(self.args.record, "a", encoding="utf8") as out:
            out.write(text + "\n")

    def send(self, data):
        self.conn.sendall(data if isinstance(data, bytes) else data.encode("utf8"))

    def read_line(self):
        """The next line up to CR, with the client's option answers taken out."""
        while True:
            data = bytearray()
            i = 0
            line = None
            raw = self.buffer
            while i < len(raw):
                b = raw[i]
                if b == IAC and i + 1 < len(raw):
                    cmd = raw[i + 1]
                    if cmd in (WILL, WONT, DO, DONT) and i + 2 < len(raw):
                        self.record("IAC %d %d" % (cmd, raw[i + 2]))
                        i += 3
                        continue
                    if cmd == IAC:
                        data.append(IAC)
                        i += 2
                        continue
                    if i + 2 >= len(raw):
                        break
                    i += 2
                    continue
                if b == IAC:
                    break
                if b == 13:
                    line = bytes(data).decode("utf8", "replace")
                    i += 1
                    if i < len(raw) and raw[i] in (0, 10):
                        i += 1
                    break
                data.append(b)
                i += 1
            if line is not None:
                self.buffer = raw[i:]
                self.record("LINE " + line)
                return line
            # The answers recorded are taken out: the next pass sees only what is left.
            self.buffer = bytes(data).replace(bytes([IAC]), bytes([IAC, IAC])) + raw[i:]
            chunk = self.conn.recv(4096)
            if not chunk:
                return None
            self.buffer += chunk

    def flood(self, mode):
        chunk = {
            "flood": b"x" * 65536,
            "ff": bytes([IAC]) * 65536,
            "lines": b"\r\n" * 32768,
            "iac-do": bytes([IAC, DO, TTYPE, IAC, DO, ECHO]) * 10000,
        }[mode]
        while True:
            self.send(chunk)

    def run(self):
        mode = self.args.mode
        if mode == "silent":
            while self.conn.recv(4096):
                pass
            return
        if mode in ("flood", "ff", "lines", "iac-do"):
            self.flood(mode)
            return
        if mode == "repeat-do":
            self.send(bytes([IAC, DO, TTYPE]) * 1000)
        self.send(bytes([IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, TTYPE]))
        self.send(bytes([IAC, SB, TTYPE, 1, IAC, SE]) + b"Welcome to the test box\r\n")
        self.send("dm900 login: ")
        user = self.read_line()
        if user is None:
            return
        if mode == "echo":
            self.send(user + "\r\n")
        if mode == "drop":
            return
        # A prompt in two pieces: only a line buffer sees it whole.
        self.send("Pass")
        time.sleep(0.05)
        self.send("word: ")
        password = self.read_line()
        if password is None:
            return
        if mode == "echo":
            self.send(password + "\r\n")
        self.send("Last login: today\r\n" + self.args.prompt)
        while True:
            line = self.read_line()
            if line is None:
                return
            if mode == "echo":
                self.send(line + "\r\n")
            if line == "reboot":
                return
            if mode == "chatty":
                self.send("".join("line %05d\r\n" % i for i in range(6000)))
            self.send("done\r\n" + self.args.prompt)


def serve(conn, args):
    try:
        Session(conn, args).run()
    except OSError:
        pass
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--mode", default="normal", choices=["normal", "silent", "drop", "echo", "repeat-do", "chatty", "flood", "ff", "lines", "iac-do"])
    parser.add_argument("--prompt", default="root@dm900:~# ")
    args = parser.parse_args()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(5)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, args), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
