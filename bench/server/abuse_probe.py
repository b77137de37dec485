#!/usr/bin/env python3
"""What an attacker with the shipped client's secret gets out of `rask serve`.

    abuse_probe.py [path/to/rask]

Starts its own `rask serve` on loopback (a throw-away SQLite store and
outbox; e-mail verification on) and prints, for the hand-back figures:
  - mails in the victim's outbox after 60 registrations with new names and
    the victim's (taken) address, from one address;
  - whether the owner, who signed in from 127.0.0.2 before, still signs in
    after 150 wrong passwords for the account from 127.0.0.1;
  - the owner's sign-in time (p50, max) alone, and while 8 threads send password
    changes for unknown ids from 127.0.0.3, and how many of those the server
    refused without hashing.
Run by hand; not part of the tests.
"""
import hashlib
import http.client
import os
import secrets
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
rask = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/tools/rask/rask")
secret = secrets.token_hex(16)
work = tempfile.mkdtemp(prefix="rask-abuse-")
outbox = os.path.join(work, "outbox")
server = subprocess.Popen(
    [rask, "serve", "--listen", "127.0.0.1:0", "--db", "sqlite:" + os.path.join(work, "rask.db"),
     "--content", os.path.join(root, "content"), "--metrics", "off", "--access-log", "off",
     "--outbox", outbox, "--email-verification", "always"],
    stdout=subprocess.PIPE, env=dict(os.environ, RASK_SECRET_KEY=secret), text=True)
port = int(server.stdout.readline().split("127.0.0.1:")[1].split("/")[0])


def md5(text):
    return hashlib.md5((text + secret).encode()).hexdigest()


def post(script, fields, source="127.0.0.1"):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30, source_address=(source, 0))
    connection.request("POST", "/php/%s.php" % script, urllib.parse.urlencode(fields),
                       {"Content-Type": "application/x-www-form-urlencoded"})
    body = connection.getresponse().read().decode()
    connection.close()
    return body


def register(name, email, source="127.0.0.1"):
    return post("ke_RegisterWithEmail", [
        ("name", name), ("nick", name), ("password", "pw-" + name), ("kills", 0), ("deaths", 0),
        ("score", 0), ("coins", 0), ("email", email), ("multiemail", 0), ("emailVerification", 0),
        ("uIP", source), ("hash", md5(name + "pw-" + name))], source)


def mails():
    return len([f for f in os.listdir(outbox) if f.endswith(".eml")])


# Mail bombing.
register("victim", "victim@example.org", "127.0.0.9")
before = mails()
for i in range(60):
    register("bomb%d" % i, "victim@example.org")
print("mails to the victim after 60 registrations with its address: %d (its own: %d)"
      % (mails(), before))

# The owner's sign-in after wrong passwords from elsewhere. The account is
# made active through the store's verification link in the outbox.
register("owner", "owner@example.org", "127.0.0.2")
link = None
for name in sorted(os.listdir(outbox)):
    text = open(os.path.join(outbox, name)).read()
    if "Hello owner," in text:
        link = text.split("http://127.0.0.1:%d" % port)[1].split()[0]
connection = http.client.HTTPConnection("127.0.0.1", port)
connection.request("GET", link)
connection.getresponse().read()


def signs_in(source):
    return post("ke_Login", [("name", "owner"), ("password", "pw-owner")], source).startswith("success|")


signs_in("127.0.0.2")
for i in range(150):
    post("ke_Login", [("name", "owner"), ("password", "guess%d" % i)])
print("owner signs in after 150 wrong passwords from elsewhere: %s" % signs_in("127.0.0.2"))

# Unthrottled hashing.
quiet = []
for _ in range(20):
    start = time.monotonic()
    signs_in("127.0.0.2")
    quiet.append((time.monotonic() - start) * 1000)
print("owner sign-in without a flood: p50 %.1f ms, max %.1f ms" % (statistics.median(quiet), max(quiet)))
stop = threading.Event()
counts = {"refused": 0, "hashed": 0}
lock = threading.Lock()


def flood(offset):
    n = 0
    while not stop.is_set():
        n += 1
        user = 100000 + offset * 1000000 + n
        body = post("ke_ChangePassword", [("id", user), ("password", "x"), ("newpassword", "y"),
                                          ("hash", md5(str(user)))], "127.0.0.3")
        with lock:
            counts["refused" if "Too many" in body else "hashed"] += 1


threads = [threading.Thread(target=flood, args=(i,)) for i in range(8)]
for thread in threads:
    thread.start()
times = []
deadline = time.monotonic() + 8
while time.monotonic() < deadline:
    start = time.monotonic()
    ok = signs_in("127.0.0.2")
    times.append((time.monotonic() - start) * 1000)
    if not ok:
        print("owner refused during the flood")
    time.sleep(0.05)
stop.set()
for thread in threads:
    thread.join()
print("owner sign-in during an unknown-id hashing flood: p50 %.1f ms, max %.1f ms (%d sign-ins); "
      "flood requests hashed %d, refused unhashed %d"
      % (statistics.median(times), max(times), len(times), counts["hashed"], counts["refused"]))
server.terminate()
server.wait()
