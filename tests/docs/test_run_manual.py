"""The manual's runner on small docs trees: what works passes, and each kind of fault is reported
with its file and line."""
import os
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run_manual.py")
CALDA = os.environ.get("CALDA_BINARY", os.path.join(HERE, "..", "..", "build", "default", "calda"))


def run(tree, tmp_path, *options):
    pids = tmp_path / "pids"
    env = dict(os.environ, FIXTURE_PIDS=str(pids))
    r = subprocess.run([sys.executable, RUNNER, "--calda", CALDA, "--serve-wait", "3", *options,
                        "--docs", os.path.join(HERE, "fixtures", tree, "docs")],
                       capture_output=True, text=True, env=env, timeout=120)
    return r, pids


def test_a_manual_that_works_passes(tmp_path):
    r, _ = run("good", tmp_path)
    assert r.returncode == 0, r.stdout + r.stderr
    # both languages: 8 lines to exit 0, 1 to exit 2, 1 server, the indented block's line
    assert "20 commands: 20 passed, 0 failed; 0 problems" in r.stdout


@pytest.fixture(scope="module")
def bad(tmp_path_factory):
    return run("bad", tmp_path_factory.mktemp("bad"))


@pytest.mark.parametrize("line", [
    "fixtures/bad/docs/en/a.md:5: exit status 1, expected 0: false",
    "fixtures/bad/docs/en/a.md:9: exit status 4, expected 0:",
    "    | boom",
    "fixtures/bad/docs/en/a.md:13: exit status 0, expected 2: true",
    "fixtures/bad/docs/en/a.md:17: printed no URL on stdout within 3 s",
    "fixtures/bad/docs/en/a.md:24: unknown word «exitt=2»",
    "fixtures/bad/docs/en/a.md:30: «missing.md»: tests/docs/fixtures/bad/docs/en/missing.md does not exist",
    "fixtures/bad/docs/en/a.md:30: «#no-such-anchor»: no anchor «no-such-anchor»",
    "fixtures/bad/docs/en/a.md:31: «catalogue.md#NoSuchVariable»: NoSuchVariable is not a variable",
    "fixtures/bad/docs/en/extra.md:1: docs/es has no extra.md",
    "fixtures/bad/docs/es/a.md:1: anchor «only-in-english» of docs/en/a.md is missing",
    "fixtures/bad/docs/en/a.md:1: anchor «only-in-spanish» of docs/es/a.md is missing",
    "fixtures/bad/docs/en/a.md:32: «gone.md#anywhere»: tests/docs/fixtures/bad/docs/en/gone.md does not exist",
    "6 commands: 2 passed, 4 failed; 8 problems",
])
def test_each_fault_is_reported_where_it_is(bad, line):
    r, _ = bad
    assert r.returncode == 1
    assert line in r.stdout, r.stdout


def test_a_server_that_ignores_sigint_is_stopped_with_what_it_started(bad):
    r, pids = bad
    assert "a.md:21" not in r.stdout          # its URL was printed: the line passed
    started = [int(p) for p in pids.read_text().split()]
    assert len(started) == 1
    assert not alive(started[0])


def alive(pid):
    """Whether the process runs (a zombie waiting for a parent that has not reaped it does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def test_a_line_that_does_not_end_is_stopped_with_what_it_started(tmp_path):
    r, pids = run("hang", tmp_path, "--timeout", "2")
    assert r.returncode == 1
    assert "fixtures/hang/docs/en/a.md:4: still running after 2 s" in r.stdout, r.stdout
    started = [int(p) for p in pids.read_text().split()]
    assert len(started) == 2 and not any(alive(p) for p in started)
