#!/usr/bin/env python3
"""Runs a command beside a throw-away PostgreSQL (pgserver.PgServer): the database's URL is in
the environment as QMX_BOARD_PG_URL and in place of any argument "{pg}", and the server is stopped and removed when the command
ends, however it ends. Exits with the command's status.

    with_pg.py build/tests/board_pg/qmx_pg_store_tests --gtest_brief=1
    with_pg.py python3 tests/board/test_board_e2e.py build/qmx-board build/qmx --db {pg}"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pgserver  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print("usage: with_pg.py COMMAND [ARGS...]", file=sys.stderr)
        return 2
    with pgserver.PgServer() as pg:
        env = dict(os.environ, QMX_BOARD_PG_URL=pg.url)
        r = subprocess.run([pg.url if a == "{pg}" else a for a in sys.argv[1:]], env=env)
        if r.returncode != 0:
            print("---- PostgreSQL log (last lines)\n" + pg.log()[-3000:], file=sys.stderr)
        return r.returncode


if __name__ == "__main__":
    sys.exit(main())
