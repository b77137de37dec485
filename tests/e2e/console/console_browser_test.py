#!/usr/bin/env python3
"""The operator console in a real browser (headless Chromium over
chromedriver), against a real `rask serve` on loopback and real `rask play`
players: sign-in, a wrong password, the account a player made, banning it
(the next game start from its address is refused as banned), answering its
ticket (the player's ticket check shows the answer), a change without the
CSRF token (refused), and no secret in the logs or pages. Saves screenshots
of the metrics page and of a `rask play --report` page into the artefacts
folder.

  console_browser_test.py --rask BIN --probe BIN --artifacts DIR
Exit status 77 (skipped) when selenium, chromium or chromedriver is missing.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

SKIP = 77
ARGS = None
OPERATOR = "ops-lead"
PASSWORD = "blue-giraffe-42-lantern"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class ConsoleInABrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="rask-console-e2e-")
        w = cls.work
        cls.secret = os.path.join(w, "secret")
        cls.social = os.path.join(w, "social-key")
        for path in (cls.secret, cls.social):
            with open(path, "w") as f:
                f.write(os.urandom(16).hex() + "\n")
            os.chmod(path, 0o600)
        with open(os.path.join(w, "operator-password"), "w") as f:
            f.write(PASSWORD + "\n")
        os.mkdir(os.path.join(w, "outbox"))
        cls.db = "sqlite:" + os.path.join(w, "rask.db")
        cls.rask(["admin", "--db", cls.db, "operator", "add", OPERATOR, "--password-file",
                 os.path.join(w, "operator-password")])
        with open(os.path.join(w, "serve.conf"), "w") as f:
            f.write(
                'listen = "127.0.0.1:0"\n'
                f'db = "{cls.db}"\n'
                f'secret-file = "{cls.secret}"\n'
                f'social-token-key-file = "{cls.social}"\n'
                f'outbox = "{os.path.join(w, "outbox")}"\n'
                'metrics = "off"\n'
                f'access-log = "{os.path.join(w, "access.log")}"\n'
                'console = "127.0.0.1:0"\n'
                f'console-audit-log = "{os.path.join(w, "audit.log")}"\n'
                'console-lockout = 3\n')
        cls.serve_out = open(os.path.join(w, "serve.out"), "w+")
        cls.server = subprocess.Popen([ARGS.rask, "serve", "--config", os.path.join(w, "serve.conf")],
                                      stdout=cls.serve_out, stderr=subprocess.STDOUT, cwd="/")
        cls.base_url = cls.console = None
        deadline = time.time() + 20
        while time.time() < deadline and not cls.base_url:
            time.sleep(0.1)
            with open(cls.serve_out.name) as f:
                text = f.read()
            console = re.search(r"operator console on (http://\S+)", text)
            base = re.search(r"listening on (http://\S+)", text)
            if console and base:
                cls.console, cls.base_url = console.group(1), base.group(1)
            if cls.server.poll() is not None:
                break
        if not cls.base_url:
            raise RuntimeError("rask serve did not start:\n" + open(cls.serve_out.name).read())

        options = webdriver.ChromeOptions()
        options.binary_location = find_chromium()
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=1280,1100", "--no-first-run", "--disable-extensions"):
            options.add_argument(arg)
        cls.browser = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        cls.browser.set_page_load_timeout(20)
        cls.browser.implicitly_wait(5)

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "browser", None):
            cls.browser.quit()
        if cls.server.poll() is None:
            cls.server.kill()
            cls.server.wait()
        cls.serve_out.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def rask(cls, args, check=True, **kwargs):
        done = subprocess.run([ARGS.rask] + args, capture_output=True, text=True, timeout=150, **kwargs)
        if check and done.returncode != 0:
            raise AssertionError(f"rask {' '.join(args)} ended with {done.returncode}:\n{done.stdout}{done.stderr}")
        return done

    def play(self, name, seed, check=True):
        w = self.work
        return self.rask(["play", "--server", self.base_url, "--secret-file", self.secret, "--mailbox",
                         os.path.join(w, "outbox"), "--social-token-key-file", self.social, "--players", "1",
                         "--seed", str(seed), "--transcript", os.path.join(w, name + ".txt"), "--report",
                         os.path.join(w, name + ".html"), "-q"], check=check)

    def transcript(self, name):
        with open(os.path.join(self.work, name + ".txt")) as f:
            return f.read()

    def page(self, path):
        self.browser.get(self.console.rstrip("/") + path)

    def text(self, css):
        return self.browser.find_element(By.CSS_SELECTOR, css).text

    def submit(self, form_css, **fields):
        form = self.browser.find_element(By.CSS_SELECTOR, form_css)
        for name, value in fields.items():
            box = form.find_element(By.NAME, name)
            box.clear()
            box.send_keys(value)
        self.click_and_wait(form.find_element(By.CSS_SELECTOR, "button[type=submit]"))

    def click_and_wait(self, button):
        # A click returns before the next page is there: wait until the old one is gone.
        button.click()
        WebDriverWait(self.browser, 20).until(expected_conditions.staleness_of(button))

    def sign_in(self, password):
        self.page("/signin")
        self.submit("#signin", name=OPERATOR, password=password)

    def test_an_operators_session(self):
        # A player makes an account and files a ticket.
        self.play("first", seed=3)
        player = re.search(r'type "([^"]+)" into LoginCanvas/Panels/SignUp/UserName', self.transcript("first"))
        self.assertIsNotNone(player, "the player's transcript names its account")
        account = player.group(1)

        # A wrong password is refused; the right one signs in.
        self.sign_in("not-the-password")
        self.assertIn("Wrong name or password.", self.text("#notice"))
        self.assertEqual(self.browser.get_cookies(), [])
        self.sign_in(PASSWORD)
        self.assertIn(OPERATOR, self.text("nav .who"))
        cookie = [c for c in self.browser.get_cookies() if c["name"] == "rask_console"]
        self.assertEqual(len(cookie), 1)
        self.assertTrue(cookie[0]["httpOnly"])
        self.assertEqual(cookie[0].get("sameSite"), "Strict")

        # The player's account, found by its name.
        self.submit("#find", name=account)
        self.assertEqual(self.text("#account-name"), account)
        self.assertEqual(self.text("#account-status"), "normal")
        nick = self.text("#account-nick")

        # Banned with its address: the next game start from there is refused.
        self.submit("form.ban", reason="cheating in a test")
        self.assertIn("Banned " + account, self.text("#notice"))
        self.page("/account?name=" + account)
        self.assertEqual(self.text("#account-status"), "banned")
        refused = self.play("banned", seed=4, check=False)
        self.assertNotEqual(refused.returncode, 0, "a banned address does not get through its start")
        self.assertRegex(self.transcript("banned"), r"banned.*cheating in a test")

        # Its ticket answered: the player's ticket check shows the answer.
        self.page("/tickets")
        ticket = self.browser.find_element(By.XPATH, f"//section[contains(@class,'ticket')][.//a[text()='{nick}']]")
        answer_form = ticket.find_element(By.CSS_SELECTOR, "form[action='/answer']")
        answer_form.find_element(By.NAME, "answer").send_keys("We found your clan list again.")
        self.click_and_wait(answer_form.find_element(By.CSS_SELECTOR, "button"))
        self.assertIn("answered ticket", self.text("#notice"))
        check = subprocess.run([ARGS.probe, self.base_url, self.secret, nick], capture_output=True, text=True,
                               timeout=30)
        self.assertEqual(check.stdout.strip(), "answer: We found your clan list again.", check.stderr)

        # A change without the CSRF token is refused, from the page and from outside it.
        self.page("/settings")
        self.browser.execute_script("document.querySelectorAll('input[name=csrf]').forEach(e => e.remove())")
        self.submit("form[action='/user-limit']", limit="99")
        self.assertIn("Refused", self.text("#notice"))
        session = {"Cookie": "rask_console=" + cookie[0]["value"]}
        request = urllib.request.Request(self.console + "user-limit", data=b"limit=98", headers=session)
        with self.assertRaises(urllib.error.HTTPError) as refused_post:
            urllib.request.urlopen(request, timeout=10)
        self.assertEqual(refused_post.exception.code, 403)
        self.page("/settings")
        limit = self.browser.find_element(By.CSS_SELECTOR, "form[action='/user-limit'] input[name=limit]")
        self.assertEqual(limit.get_attribute("value"), "0", "the user limit is unchanged")

        # The live metrics, drawn by the system's chart library while players play.
        self.page("/account?name=" + account)
        self.click_and_wait(self.browser.find_element(By.CSS_SELECTOR, "form.unban button"))
        self.assertIn("unbanned " + account, self.text("#notice"))
        self.page("/metrics")
        self.play("busy", seed=5)
        WebDriverWait(self.browser, 15).until(
            lambda b: int(b.find_element(By.TAG_NAME, "body").get_attribute("data-points") or 0) >= 3)
        self.assertTrue(self.browser.execute_script("return typeof Chart !== 'undefined'"),
                        "the chart library loads from the console")
        self.assertTrue(self.browser.find_elements(By.CSS_SELECTOR, "#latest tbody tr"))
        os.makedirs(ARGS.artifacts, exist_ok=True)
        self.browser.save_screenshot(os.path.join(ARGS.artifacts, "console-metrics.png"))

        # The report of the first run, as a page of its own.
        self.browser.get("file://" + os.path.join(self.work, "first.html"))
        self.assertIn("Every player finished every flow.", self.text("#outcome"))
        self.browser.save_screenshot(os.path.join(ARGS.artifacts, "play-report.png"))

        # The audit log names the operator; no secret anywhere.
        self.page("/signin")
        self.server.send_signal(signal.SIGTERM)
        self.assertEqual(self.server.wait(timeout=30), 0)
        with open(os.path.join(self.work, "audit.log")) as f:
            audit = f.read()
        for line in (f"{OPERATOR}\tsign-in failed", f"{OPERATOR}\tsign-in\t", f"{OPERATOR}\tban\t{account}",
                     f"{OPERATOR}\tanswer ticket\t#", f"{OPERATOR}\trefused\t/user-limit"):
            self.assertIn(line, audit)
        secrets = [PASSWORD, "not-the-password", cookie[0]["value"]]
        for path in (self.secret, self.social):
            secrets.append(open(path).read().strip())
        for name in ("audit.log", "access.log", "serve.out", "first.html", "first.txt"):
            with open(os.path.join(self.work, name)) as f:
                text = f.read()
            for secret in secrets:
                self.assertNotIn(secret, text, f"a secret in {name}")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--rask", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artifacts", required=True)
    ARGS, rest = parser.parse_known_args()
    if webdriver is None or not find_chromium() or not shutil.which("chromedriver"):
        print("skipped: needs python3-selenium, chromium and chromium-driver (scripts/setup.sh test)")
        return SKIP
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
