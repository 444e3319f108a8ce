"""Headless Chromium driven through the DevTools protocol on a pipe (--remote-debugging-pipe):
one JSON message per NUL-terminated line each way. No package beyond the browser itself."""
import json
import os
import subprocess
import tempfile
import threading
import time


class ProtocolError(Exception):
    pass


def chromium_flags(user_data_dir):
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + user_data_dir, "--remote-debugging-pipe"]
    # Chromium's sandbox refuses to run as root; anyone else keeps it.
    if os.getuid() == 0:
        flags.append("--no-sandbox")
    return flags


class Browser:
    def __init__(self, executable):
        self.profile = tempfile.TemporaryDirectory(prefix="corvana-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def wire_pipes():
            # The browser reads commands on fd 3 and writes answers on fd 4.
            high_read, high_write = os.dup(to_browser_read) + 100, os.dup(from_browser_write) + 100
            os.dup2(to_browser_read, high_read)
            os.dup2(from_browser_write, high_write)
            os.dup2(high_read, 3)
            os.dup2(high_write, 4)

        self.process = subprocess.Popen(
            [executable] + chromium_flags(self.profile.name) + ["about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=wire_pipes, close_fds=False)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._answers = {}
        self._events = []
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                with self._lock:
                    self._answers[None] = None
                    self._lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                line, buffer = buffer.split(b"\0", 1)
                message = json.loads(line)
                with self._lock:
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self._events.append(message)
                    self._lock.notify_all()

    def call(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        with self._lock:
            while ident not in self._answers:
                if None in self._answers:
                    raise ProtocolError("the browser closed its pipe")
                if not self._lock.wait(max(0.0, deadline - time.time())):
                    raise ProtocolError(method + " had no answer in %d s" % timeout)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise ProtocolError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def created_targets(self):
        """The pages opened since Target.setDiscoverTargets, each as last described."""
        latest = {}
        with self._lock:
            for event in self._events:
                if event.get("method") in ("Target.targetCreated", "Target.targetInfoChanged"):
                    info = event["params"]["targetInfo"]
                    if info["type"] == "page":
                        latest[info["targetId"]] = info
        return list(latest.values())

    def events(self, method, session=None):
        """The parameters of the `method` events so far (of one page's session), oldest first."""
        with self._lock:
            return [e["params"] for e in self._events if e.get("method") == method and
                    e.get("sessionId") == session]

    def new_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})
        return Page(self, session["sessionId"])

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except ProtocolError:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        self.profile.cleanup()


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def call(self, method, params=None, timeout=60):
        return self.browser.call(method, params, self.session, timeout)

    def events(self, method):
        """The parameters of this page's `method` events so far, oldest first (the domain must
        be enabled)."""
        return self.browser.events(method, self.session)

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise ProtocolError("page: " + json.dumps(result["exceptionDetails"])[:500])
        return result["result"].get("value")

    def wait_until(self, expression, seconds=60):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.1)
        return False
