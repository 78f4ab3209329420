#!/usr/bin/env python3
"""Runs the manual: every command it shows works, and every link in it leads somewhere.

Every fenced block of every docs/**/*.md whose info string is `sh` is run, line by line (a line
ending in a backslash goes on in the next; blank lines and comment lines are skipped):

    ```sh            each line must exit 0
    ```sh exit=N     each line must exit N (an error shown on purpose)
    ```sh serve      each line is started, must print its URL (http://...) on stdout within a
                     bounded time, and is then stopped with SIGINT (SIGTERM, then SIGKILL, if it
                     does not stop)

Each block runs in a fresh temporary directory holding a copy of docs/examples/*, with the
build's `calda` first on PATH (and the Python running this as `python3`), PYTHONPATH set to the
build's Python module, and HOME and XDG_DATA_HOME inside the temporary directory (so that a block never reads or writes the user's
library of saved states). The lines of one block share their directory; blocks run in parallel.

Then the links: every relative link and image of the docs must name a file that exists, and its
#anchor must be in that file (an explicit <a id="..."> or a heading). A link to catalogue.md, which
is generated from the program's catalogue, is checked against `calda vars` while that file does
not exist. docs/en and docs/es must hold the same files, each with the same set of explicit
anchors.

Each failure is reported with its file and line; the exit status is 1 when anything failed.
"""

import argparse
import bisect
import concurrent.futures
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

FENCE = re.compile(r"^(?P<indent> {0,3})(?P<fence>`{3,}|~{3,})[ \t]*(?P<info>[^`]*?)[ \t]*$")
URL = re.compile(r"https?://\S+")
STDERR_TAIL = 12          # lines of a failing command's stderr in the report
SERVE_WAIT = 30.0         # seconds a `sh serve` line has to print its URL
STOP_WAIT = 5.0           # seconds it has to stop after each signal


# ---------------------------------------------------------------------------------------------
# Reading the docs

def markdown_files(docs):
    found = []
    for root, dirs, files in os.walk(docs):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".md"):
                found.append(os.path.join(root, name))
    return found


class Block:
    def __init__(self, path, line, mode, status):
        self.path, self.line, self.mode, self.status = path, line, mode, status
        self.commands = []   # (line number, command)


def parse_info(info):
    """('run', status) or ('serve', None) for a shell block's info string, None for any other."""
    words = info.split()
    if not words or words[0] != "sh":
        return None
    mode, status = "run", 0
    for w in words[1:]:
        if w == "serve":
            mode = "serve"
        elif re.fullmatch(r"exit=\d+", w):
            status = int(w[5:])
        else:
            raise ValueError(f"unknown word «{w}» in the info string «{info}»")
    return mode, status


def read_blocks(path):
    """The shell blocks of one Markdown file, and the problems found reading them."""
    blocks, problems = [], []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        fence, indent, start = m.group("fence"), len(m.group("indent")), i + 1
        body = []
        i += 1
        while i < len(lines):
            close = re.match(r"^ {0,3}(`{3,}|~{3,})[ \t]*$", lines[i])
            if close and close.group(1)[0] == fence[0] and len(close.group(1)) >= len(fence):
                break
            text = lines[i]
            body.append((i + 1, text[indent:] if text[:indent].strip() == "" else text.lstrip()))
            i += 1
        else:
            problems.append((path, start, f"the code block opened here is never closed"))
        i += 1
        try:
            kind = parse_info(m.group("info"))
        except ValueError as e:
            problems.append((path, start, str(e)))
            continue
        if kind is None:
            continue
        block = Block(path, start, *kind)
        current, first = "", None
        for n, text in body:
            if not current and (not text.strip() or text.lstrip().startswith("#")):
                continue
            if first is None:
                first = n
            if text.endswith("\\"):
                current += text[:-1]
                continue
            block.commands.append((first, current + text))
            current, first = "", None
        if current:
            problems.append((path, first, "the last line of the block ends in a backslash"))
        blocks.append(block)
    return blocks, problems


# ---------------------------------------------------------------------------------------------
# Running the blocks (in the pool's processes)

def tail(text, n=STDERR_TAIL):
    lines = text.rstrip("\n").split("\n") if text.strip() else []
    return "\n".join(lines[-n:])


def block_env(bindir, pythonpath, scratch):
    env = dict(os.environ)
    env["PATH"] = bindir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    env["PYTHONPATH"] = pythonpath
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    env["HOME"] = os.path.join(scratch, "home")
    env["XDG_DATA_HOME"] = os.path.join(scratch, "data")
    env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
    env["XDG_CACHE_HOME"] = os.path.join(scratch, "cache")
    env["MPLBACKEND"] = "Agg"     # a plot is written, never shown
    env.pop("CALDA", None)
    for name in ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        os.makedirs(env[name], exist_ok=True)
    return env


def stop_group(proc):
    """Stops a process started in its own session, and whatever it started: SIGINT, SIGTERM, then
    SIGKILL. Returns the signal that stopped it."""
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=STOP_WAIT)
        except subprocess.TimeoutExpired:
            continue
        # the leader is gone; make sure nothing of its group is left
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        return sig
    return None


def run_serve(command, cwd, env, wait):
    """(ok, status text, stderr) for a `sh serve` line."""
    proc = subprocess.Popen(["bash", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    out, err = b"", b""
    url = None
    deadline = time.monotonic() + wait
    streams = [proc.stdout, proc.stderr]
    while url is None and streams and time.monotonic() < deadline:
        ready, _, _ = select.select(streams, [], [], max(0.0, deadline - time.monotonic()))
        for s in ready:
            chunk = os.read(s.fileno(), 65536)
            if not chunk:
                streams.remove(s)
            elif s is proc.stdout:
                out += chunk
                url = URL.search(out.decode("utf-8", "replace"))
            else:
                err += chunk
    exited = proc.poll()
    sig = stop_group(proc)
    for s in (proc.stdout, proc.stderr):
        try:
            rest = s.read()
        except ValueError:
            rest = b""
        if s is proc.stderr:
            err += rest
        s.close()
    err_text = err.decode("utf-8", "replace")
    if url is None:
        if exited is not None:
            return False, f"exited with status {exited} before printing its URL", err_text
        return False, f"printed no URL on stdout within {wait:.0f} s", err_text
    if sig == signal.SIGKILL or sig is None:
        return False, "did not stop on SIGINT nor SIGTERM", err_text
    return True, f"served {url.group(0)}", err_text


def run_block(job):
    """Runs one block; returns (path, block line, number of commands, failures, seconds)."""
    path, line, mode, status, commands, examples, bindir, pythonpath, timeout, wait, keep = job
    started = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="calda-manual-")
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    if os.path.isdir(examples):
        for name in sorted(os.listdir(examples)):
            src = os.path.join(examples, name)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(work, name), symlinks=True)
            else:
                shutil.copy2(src, os.path.join(work, name))
    env = block_env(bindir, pythonpath, scratch)
    failures = []
    for n, command in commands:
        if mode == "serve":
            ok, what, err = run_serve(command, work, env, wait)
            if not ok:
                failures.append((path, n, command, what, tail(err)))
            continue
        proc = subprocess.Popen(["bash", "-c", command], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                start_new_session=True)
        try:
            _, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            stop_group(proc)             # the line and whatever it started (a server, say)
            err = proc.stderr.read()
            proc.stderr.close()
            failures.append((path, n, command, f"still running after {timeout:.0f} s",
                             tail(err.decode("utf-8", "replace"))))
            continue
        if proc.returncode != status:
            failures.append((path, n, command, f"exit status {proc.returncode}, expected {status}",
                             tail(err.decode("utf-8", "replace"))))
    if keep:
        print(f"kept {scratch} for {os.path.relpath(path, REPO)}:{line}", file=sys.stderr)
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return path, line, len(commands), failures, time.monotonic() - started


# ---------------------------------------------------------------------------------------------
# Links and anchors

def strip_code(text):
    """The text without its fenced blocks and inline code spans (their links are not links),
    with the line structure kept."""
    out, fence = [], None
    for line in text.split("\n"):
        m = FENCE.match(line)
        if fence is None and m:
            fence = m.group("fence")
            out.append("")
            continue
        if fence is not None:
            close = re.match(r"^ {0,3}(`{3,}|~{3,})[ \t]*$", line)
            if close and close.group(1)[0] == fence[0] and len(close.group(1)) >= len(fence):
                fence = None
            out.append("")
            continue
        out.append(re.sub(r"(`+)(?:(?!\1).)+?\1", lambda c: " " * len(c.group(0)), line))
    return out


def slug(heading):
    """The anchor a heading gets when the Markdown is rendered (as GitHub renders it)."""
    text = re.sub(r"<[^>]+>", "", heading)                       # inline HTML
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)        # links: their text
    text = text.replace("`", "").strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_of(path, cache):
    """(every anchor of a Markdown file, its explicit ones)."""
    if path in cache:
        return cache[path]
    with open(path, encoding="utf-8") as f:
        lines = strip_code(f.read())
    explicit, headings, seen = set(), set(), {}
    for line in lines:
        for m in re.finditer(r"<a\s+(?:[^>]*\s)?(?:id|name)\s*=\s*\"([^\"]+)\"", line):
            explicit.add(m.group(1))
        h = re.match(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$", line)
        if h:
            s = slug(h.group(1))
            k = seen.get(s, 0)
            seen[s] = k + 1
            headings.add(s if k == 0 else f"{s}-{k}")
    cache[path] = (explicit | headings, explicit)
    return cache[path]


LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFDEF = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HTMLREF = re.compile(r"(?:href|src)\s*=\s*\"([^\"]*)\"")


def catalogue_names(calda):
    r = subprocess.run([calda, "vars"], capture_output=True, text=True)
    if r.returncode != 0:
        return None
    return {line.split()[0] for line in r.stdout.split("\n") if line.strip()}


def link_targets(lines):
    """(line number, target) of every link, image and reference of a text without its code. A
    link's text may wrap onto the next lines: links are found in the whole text."""
    text = "\n".join(lines)
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line) + 1)
    found = [(m.start(), m.group(1)) for m in LINK.finditer(text)]
    found += [(m.start(), m.group(1)) for m in HTMLREF.finditer(text)]
    for i, line in enumerate(lines):
        m = REFDEF.match(line)
        if m:
            found.append((starts[i], m.group(1)))
    return [(bisect.bisect_right(starts, offset), target) for offset, target in sorted(found)]


def check_links(docs, calda):
    problems, cache, catalogue = [], {}, [None]
    for path in markdown_files(docs):
        with open(path, encoding="utf-8") as f:
            lines = strip_code(f.read())
        for n, target in link_targets(lines):
            if not target or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith("//"):
                continue
            file_part, _, anchor = target.partition("#")
            dest = path if not file_part else os.path.normpath(
                os.path.join(os.path.dirname(path), file_part))
            if not os.path.exists(dest):
                if os.path.basename(dest) == "catalogue.md" and os.path.dirname(
                        os.path.dirname(dest)) == os.path.normpath(docs):
                    # generated from the program's catalogue: its anchors are the names
                    if catalogue[0] is None:
                        catalogue[0] = catalogue_names(calda) or set()
                    if anchor and anchor not in catalogue[0]:
                        problems.append((path, n, f"«{target}»: {anchor} is not a variable "
                                                  f"of the catalogue (calda vars)"))
                    continue
                problems.append((path, n, f"«{target}»: {os.path.relpath(dest, REPO)} does not exist"))
                continue
            if anchor and dest.endswith(".md") and anchor not in anchors_of(dest, cache)[0]:
                problems.append((path, n, f"«{target}»: no anchor «{anchor}» in "
                                          f"{os.path.relpath(dest, REPO)}"))
    return problems, cache


def check_languages(docs, cache):
    problems = []
    en, es = os.path.join(docs, "en"), os.path.join(docs, "es")
    if not os.path.isdir(en) and not os.path.isdir(es):
        return problems

    def files(d):
        return {os.path.relpath(p, d) for p in markdown_files(d)} if os.path.isdir(d) else set()

    fe, fs = files(en), files(es)
    for name in sorted(fe - fs):
        problems.append((os.path.join(en, name), 1, f"docs/es has no {name}"))
    for name in sorted(fs - fe):
        problems.append((os.path.join(es, name), 1, f"docs/en has no {name}"))
    for name in sorted(fe & fs):
        a_en = anchors_of(os.path.join(en, name), cache)[1]
        a_es = anchors_of(os.path.join(es, name), cache)[1]
        for a in sorted(a_en - a_es):
            problems.append((os.path.join(es, name), 1, f"anchor «{a}» of docs/en/{name} is missing"))
        for a in sorted(a_es - a_en):
            problems.append((os.path.join(en, name), 1, f"anchor «{a}» of docs/es/{name} is missing"))
    return problems


# ---------------------------------------------------------------------------------------------

def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--calda", default=os.environ.get("CALDA", os.path.join(REPO, "build/default/calda")),
                   help="the program (default $CALDA, else build/default/calda)")
    p.add_argument("--pythonpath", help="the build's Python module directory (default: python/ "
                                        "beside the program)")
    p.add_argument("--docs", default=os.path.join(REPO, "docs"), help="the docs directory")
    p.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1),
                   help="blocks run at once (default 8, or fewer cores)")
    p.add_argument("--timeout", type=float, default=300, help="seconds one line may run")
    p.add_argument("--serve-wait", type=float, default=SERVE_WAIT,
                   help="seconds a serve line has to print its URL")
    p.add_argument("--keep", action="store_true", help="keep each block's directory")
    p.add_argument("files", nargs="*", help="only these Markdown files' blocks (links: all)")
    args = p.parse_args()

    calda = os.path.abspath(args.calda)
    if not os.access(calda, os.X_OK):
        sys.exit(f"run_manual: no program at {calda}")
    docs = os.path.abspath(args.docs)
    pythonpath = os.path.abspath(args.pythonpath or os.path.join(os.path.dirname(calda), "python"))
    examples = os.path.join(docs, "examples")
    started = time.monotonic()

    bindir = tempfile.mkdtemp(prefix="calda-manual-bin-")
    os.symlink(calda, os.path.join(bindir, "calda"))
    # `python3` in a block is the Python this runs on (the build's, with its numpy and Dask)
    os.symlink(sys.executable, os.path.join(bindir, "python3"))
    problems, blocks = [], []
    wanted = {os.path.abspath(f) for f in args.files}
    for path in markdown_files(docs):
        found, trouble = read_blocks(path)
        problems += trouble
        if not wanted or path in wanted:
            blocks += found

    # the longest blocks (by their count of lines) first, so that one does not end the run alone
    jobs = [(b.path, b.line, b.mode, b.status, b.commands, examples, bindir, pythonpath,
             args.timeout, args.serve_wait, args.keep) for b in blocks if b.commands]
    jobs.sort(key=lambda j: -len(j[4]))
    failures, commands, slowest = [], 0, []
    try:
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for path, line, count, failed, seconds in pool.map(run_block, jobs):
                commands += count
                failures += failed
                slowest.append((seconds, path, line))
    finally:
        shutil.rmtree(bindir, ignore_errors=True)

    link_problems, cache = check_links(docs, calda)
    problems += link_problems + check_languages(docs, cache)

    def rel(path):
        inside = os.path.commonpath([REPO, os.path.abspath(path)]) == REPO
        return os.path.relpath(path, REPO) if inside else path

    for path, n, command, what, err in sorted(failures):
        print(f"{rel(path)}:{n}: {what}: {command}")
        for l in err.split("\n") if err else []:
            print(f"    | {l}")
    for path, n, what in sorted(problems):
        print(f"{rel(path)}:{n}: {what}")
    slowest.sort(reverse=True)
    for seconds, path, line in slowest[:3]:
        print(f"slowest: {rel(path)}:{line} {seconds:.1f} s")
    failed_commands = len({(f[0], f[1]) for f in failures})
    print(f"manual: {len(markdown_files(docs))} files, {len(jobs)} blocks, {commands} commands: "
          f"{commands - failed_commands} passed, {failed_commands} failed; "
          f"{len(problems)} problems with links, anchors or blocks; "
          f"{time.monotonic() - started:.1f} s")
    return 1 if failures or problems else 0


if __name__ == "__main__":
    sys.exit(main())
