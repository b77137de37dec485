#!/usr/bin/env python3
"""Time a fresh connection's answer while the server is under load.

    fresh_probe.py PORT BODIES_LUA COUNT

Each probe opens a new TCP connection, sends one request and reads the whole
reply; the time runs from connect() to the last byte, so it covers the wait
in the accept queue and for a server thread as well as the request itself.
Probes alternate between GET ke_Init.php (what a starting client sends first)
and a progress save (which also queues for the store's writer). Prints
"init_p50 init_max save_p50 save_max" in milliseconds.
"""
import socket
import statistics
import sys
import time


def read_reply(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(4096)
        if not chunk:
            raise RuntimeError("connection closed before the reply")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(body) < length:
        chunk = sock.recv(4096)
        if not chunk:
            raise RuntimeError("connection closed inside the reply")
        body += chunk
    if not head.startswith(b"HTTP/1.1 200"):
        raise RuntimeError("reply: " + head.split(b"\r\n")[0].decode())


def probe(port, request):
    start = time.perf_counter()
    with socket.create_connection(("127.0.0.1", port), timeout=5) as sock:
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sock.sendall(request)
        read_reply(sock)
    return (time.perf_counter() - start) * 1000.0


def main():
    port, bodies_file, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    # The bodies file is a Lua list of quoted form bodies, one a line.
    bodies = [line.strip().rstrip(",").strip('"') for line in open(bodies_file) if line.strip().startswith('"')]
    init = b"GET /php/ke_Init.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
    init_times, save_times = [], []
    for i in range(count):
        body = bodies[i % len(bodies)].encode()
        save = (b"POST /php/ke_DataBase.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                str(len(body)).encode() + b"\r\n\r\n" + body)
        init_times.append(probe(port, init))
        time.sleep(0.05)
        save_times.append(probe(port, save))
        time.sleep(0.05)
    print("%.1f %.1f %.1f %.1f" % (statistics.median(init_times), max(init_times),
                                   statistics.median(save_times), max(save_times)))


if __name__ == "__main__":
    main()
