#!/usr/bin/env python3
"""A real PostgreSQL 15 for one test: initdb in a temporary folder, a free port on 127.0.0.1,
`pg_ctl start -w`, a database made, a `postgresql://` URL handed out, and the server stopped and
its folder removed afterwards, also when the test fails or is stopped by a signal.

    with pgserver.PgServer() as pg:
        run_board("--db", pg.url)

PostgreSQL refuses to run as root: as root the server runs as an unprivileged system user made
once (no home, no shell); as any other user it runs as that user. A small guard process stops the
server should the test itself be killed (SIGKILL leaves no chance to clean up in-process).

Run as a program (`pgserver.py`) it starts a server, prints its URL and keeps it until Enter or
a signal: handy for trying `qmx-board --db URL` by hand."""
import contextlib
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PG_BIN = os.environ.get("QMX_PG_BIN", "/usr/lib/postgresql/15/bin")
PG_USER = "qmxpg"  # the unprivileged system user the server runs as when the test is root
DB_USER = "board"  # the database role (trust auth on loopback only)
DB_NAME = "board"


def available():
    """Whether the server's binaries are here (scripts/install-deps installs them)."""
    return all(os.access(os.path.join(PG_BIN, b), os.X_OK) for b in ("initdb", "pg_ctl", "postgres"))


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _ensure_user():
    try:
        return pwd.getpwnam(PG_USER)
    except KeyError:
        pass
    r = subprocess.run(["useradd", "--system", "-M", "-s", "/usr/sbin/nologin", PG_USER],
                       capture_output=True, text=True)
    # Another test may have made it at the same moment: only its absence afterwards is an error.
    try:
        return pwd.getpwnam(PG_USER)
    except KeyError:
        raise RuntimeError("pgserver: cannot make user %s: %s" % (PG_USER, r.stderr.strip()))


class PgServer:
    """One throw-away cluster. `url` is valid between __enter__ and __exit__.

    settings: extra server settings (name -> value). By default the test cluster skips fsync: only
    the board's processes are killed in the tests, never the database server, so durability
    against power loss is not what they measure; pass durable=True to keep PostgreSQL's defaults."""

    def __init__(self, durable=False, settings=None, max_connections=200):
        self.durable = durable
        self.settings = dict(settings or {})
        self.settings.setdefault("max_connections", str(max_connections))
        self.url = None
        self.port = None
        self.root = None
        self._guard = None
        self._run_as = []
        self._uid = None

    # -- helpers -----------------------------------------------------------------------------
    def _run(self, *cmd, check=True, timeout=120):
        r = subprocess.run(self._run_as + list(cmd), capture_output=True, text=True, timeout=timeout,
                           cwd=self.root)
        if check and r.returncode != 0:
            raise RuntimeError("pgserver: %s failed (%d): %s%s" % (
                os.path.basename(cmd[0]), r.returncode, r.stdout[-2000:], r.stderr[-2000:]))
        return r

    def log(self):
        """The server's log so far (for a failing test's message)."""
        try:
            with open(os.path.join(self.root, "server.log"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # -- life --------------------------------------------------------------------------------
    def start(self):
        if not available():
            raise RuntimeError("pgserver: no PostgreSQL server in %s (scripts/install-deps)" % PG_BIN)
        self.root = tempfile.mkdtemp(prefix="qmx-pg-")
        if os.geteuid() == 0:
            user = _ensure_user()
            os.chown(self.root, user.pw_uid, user.pw_gid)
            self._run_as = ["runuser", "-u", PG_USER, "--"]
        os.chmod(self.root, 0o700)
        data = os.path.join(self.root, "data")
        self._run(os.path.join(PG_BIN, "initdb"), "-D", data, "-A", "trust", "-U", DB_USER,
                  "-E", "UTF8", "--locale=C", "--no-sync")
        settings = dict(self.settings)
        if not self.durable:
            settings.setdefault("fsync", "off")
            settings.setdefault("full_page_writes", "off")
        opts = "-c listen_addresses=127.0.0.1 -k %s" % self.root
        for k, v in settings.items():
            opts += " -c %s=%s" % (k, v)
        # The port is free when read, but another process may take it before the server binds it:
        # then the start fails and another port is tried.
        last = None
        for _ in range(5):
            port = free_port()
            r = self._run(os.path.join(PG_BIN, "pg_ctl"), "-D", data, "-l",
                          os.path.join(self.root, "server.log"), "-w", "-t", "60",
                          "-o", "-p %d %s" % (port, opts), "start", check=False)
            if r.returncode == 0:
                self.port = port
                break
            last = r.stderr + self.log()[-2000:]
        else:
            raise RuntimeError("pgserver: server did not start: %s" % last)
        self._start_guard(data)
        self._run(os.path.join(PG_BIN, "createdb"), "-h", "127.0.0.1", "-p", str(self.port),
                  "-U", DB_USER, DB_NAME)
        self.url = "postgresql://%s@127.0.0.1:%d/%s" % (DB_USER, self.port, DB_NAME)
        return self

    def _start_guard(self, data):
        # A detached watcher: when this test process disappears without stopping the server
        # (SIGKILL, a crash), it stops the server and removes the folder.
        code = (
            "import os,sys,time,subprocess,shutil\n"
            "pid,root,cmd=int(sys.argv[1]),sys.argv[2],sys.argv[3:]\n"
            "while True:\n"
            "    try: os.kill(pid,0)\n"
            "    except OSError: break\n"
            "    if not os.path.exists(root): sys.exit(0)\n"
            "    time.sleep(0.5)\n"
            "subprocess.run(cmd,capture_output=True)\n"
            "shutil.rmtree(root,ignore_errors=True)\n")
        stop = self._run_as + [os.path.join(PG_BIN, "pg_ctl"), "-D", data, "-m", "immediate", "-w",
                               "stop"]
        self._guard = subprocess.Popen([sys.executable, "-c", code, str(os.getpid()), self.root] + stop,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)

    def stop(self):
        if self.root is None:
            return
        data = os.path.join(self.root, "data")
        if os.path.exists(os.path.join(data, "postmaster.pid")):
            self._run(os.path.join(PG_BIN, "pg_ctl"), "-D", data, "-m", "fast", "-w", "stop", check=False)
        shutil.rmtree(self.root, ignore_errors=True)
        if self._guard is not None:
            # The folder is gone, so the guard ends by itself; wait for it briefly.
            with contextlib.suppress(subprocess.TimeoutExpired):
                self._guard.wait(timeout=3)
            if self._guard.poll() is None:
                self._guard.kill()
            self._guard = None
        self.root = None
        self.url = None

    def psql(self, sql):
        """Runs one SQL text with psql and returns its unaligned output (tests' own checks)."""
        r = self._run(os.path.join(PG_BIN, "psql"), "-X", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                      "-h", "127.0.0.1", "-p", str(self.port), "-U", DB_USER, "-d", DB_NAME,
                      "-c", sql)
        return r.stdout.strip()

    def __enter__(self):
        # A signal (ctest's time-out sends SIGTERM first) still runs __exit__.
        def raise_exit(signum, frame):
            raise SystemExit(128 + signum)

        self._old = {}
        for s in (signal.SIGTERM, signal.SIGHUP):
            with contextlib.suppress(ValueError):  # only the main thread may set handlers
                self._old[s] = signal.signal(s, raise_exit)
        try:
            return self.start()
        except BaseException:
            self.stop()
            raise

    def __exit__(self, *exc):
        self.stop()
        for s, h in self._old.items():
            signal.signal(s, h)
        return False


if __name__ == "__main__":
    with PgServer() as pg:
        print(pg.url, flush=True)
        with contextlib.suppress(EOFError, KeyboardInterrupt):
            sys.stdin.readline() if sys.stdin.isatty() else signal.pause()
