#!/usr/bin/env python3
"""A normal client's latency while one address holds many connections.

    connection_flood.py [path/to/rask] [CONNECTIONS] [idle|trickle]

Starts its own `rask serve` on loopback (a throw-away SQLite store), opens
CONNECTIONS (default 10000) connections from 127.0.0.1 and keeps them: idle,
or sending one byte of a request head every two seconds ("trickle"). Then a
player from 127.0.0.2 opens a fresh connection per request and GETs
ke_Init.php 40 times. Prints how many flood connections the server still
held, and the player's p50 and max latency in milliseconds (connect() to the
last byte). Run by hand; not part of the tests.
"""
import os
import resource
import secrets
import socket
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
rask = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/tools/rask/rask")
count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
mode = sys.argv[3] if len(sys.argv) > 3 else "idle"

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

work = tempfile.mkdtemp(prefix="rask-flood-")
env = dict(os.environ, RASK_SECRET_KEY=secrets.token_hex(16))
server = subprocess.Popen(
    [rask, "serve", "--listen", "127.0.0.1:0", "--db", "sqlite:" + os.path.join(work, "rask.db"),
     "--content", os.path.join(root, "content"), "--metrics", "off", "--access-log", "off",
     "--outbox", os.path.join(work, "outbox")],
    stdout=subprocess.PIPE, env=env, text=True,
    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard)))
line = server.stdout.readline()
port = int(line.split("127.0.0.1:")[1].split("/")[0])


def answer_time(source):
    start = time.monotonic()
    sock = socket.socket()
    sock.settimeout(60)
    sock.bind((source, 0))
    sock.connect(("127.0.0.1", port))
    sock.sendall(b"GET /php/ke_Init.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    data = b""
    while True:
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    sock.close()
    if not data.startswith(b"HTTP/1.1 200"):
        raise RuntimeError("no answer: %r" % data[:60])
    return (time.monotonic() - start) * 1000


flood = []
for _ in range(count):
    sock = socket.socket()
    sock.setblocking(False)
    sock.bind(("127.0.0.1", 0))
    try:
        sock.connect(("127.0.0.1", port))
    except BlockingIOError:
        pass
    flood.append(sock)
time.sleep(2)

head = b"POST /php/ke_DataBase.php HTTP/1.1\r\nHost: x\r\n"
probes = []
position = 0
next_byte = time.monotonic()
for _ in range(40):
    if mode == "trickle" and time.monotonic() >= next_byte:
        for sock in flood:
            try:
                sock.send(head[position % len(head):position % len(head) + 1])
            except OSError:
                pass
        position += 1
        next_byte = time.monotonic() + 2
    probes.append(answer_time("127.0.0.2"))
    time.sleep(0.1)

held = 0
for sock in flood:
    try:
        if sock.recv(1) == b"":
            continue
    except BlockingIOError:
        held += 1
        continue
    except OSError:
        continue
for sock in flood:
    sock.close()
server.terminate()
server.wait()
print("flood %d %s: server held %d; player p50 %.1f ms, max %.1f ms"
      % (count, mode, held, statistics.median(probes), max(probes)))
