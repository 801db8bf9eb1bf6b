#!/usr/bin/env python3
"""Runs the code blocks of the README and the guides as a reader pastes
them, and compares what they print with what the documents show.

    run_snippets.py --source SRC --build BUILD [--postgres PGBUILD]
                    [--web PACKAGE] FILE.md...

Blocks by their language: ``sh`` runs in bash (with the build's bin first
on PATH, in a scratch folder where build-example/ is the build tree and
examples/ the sources'); ``python`` blocks of one file run in one
interpreter, in order, as a reader follows a guide (the build's module on
PYTHONPATH); ``c`` blocks are compiled against vorquen.h and the library,
and run when they have a main(); ``sql`` blocks of one file run in order
in one database of a throwaway cluster (with --postgres); ``js`` blocks
run as ES modules under Node, where ``import ... from "vorquen"`` finds
the build's npm package (with --web).  A block marked
``no-run`` (as ```` ```sh no-run ````: installing, needing root or a
network) is skipped, as are other languages.  An ``output`` block right
after a block is what that block must print; a line "..." in it stands
for any number of lines.  Exit status 1 when any block fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\S*)(.*)$")


class Block:
    def __init__(self, path, line, language, flags, code):
        self.path, self.line = path, line
        self.language, self.flags, self.code = language, flags, code
        self.expected = None

    def __str__(self):
        return f"{self.path}:{self.line} ({self.language})"


def blocks_of(path):
    """The fenced blocks of a Markdown file, each output block attached to
    the block before it."""
    blocks, current, lines = [], None, []
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            line = line.rstrip("\n")
            match = FENCE.match(line)
            if current is None and match:
                current = Block(path, number, match.group(1), match.group(2).split(), "")
                lines = []
            elif current is not None and line == "```":
                current.code = "\n".join(lines) + "\n"
                if current.language == "output" and blocks:
                    blocks[-1].expected = current.code
                else:
                    blocks.append(current)
                current = None
            elif current is not None:
                lines.append(line)
    return [b for b in blocks if "no-run" not in b.flags]


def matches(expected, got):
    """Whether the printed text matches the shown one ("..." lines match any
    run of lines; trailing blanks do not count)."""
    want = [line.rstrip() for line in expected.rstrip("\n").split("\n")]
    have = [line.rstrip() for line in got.rstrip("\n").split("\n")] if got.strip() else []

    def match(i, j):
        if i == len(want):
            return j == len(have)
        if want[i] == "...":
            return any(match(i + 1, k) for k in range(j, len(have) + 1))
        return j < len(have) and want[i] == have[j] and match(i + 1, j + 1)

    return match(0, 0)


class Runner:
    def __init__(self, args):
        self.source = os.path.abspath(args.source)
        self.build = os.path.abspath(args.build)
        self.postgres = args.postgres and os.path.abspath(args.postgres)
        self.web = args.web and os.path.abspath(args.web)
        self.scratch = tempfile.mkdtemp(prefix="vorquen-snippets-")
        os.symlink(self.build, os.path.join(self.scratch, "build-example"))
        os.symlink(os.path.join(self.source, "examples"), os.path.join(self.scratch, "examples"))
        self.env = dict(os.environ)
        self.env["PATH"] = os.path.join(self.build, "bin") + os.pathsep + self.env["PATH"]
        self.env["PYTHONPATH"] = os.path.join(self.build, "python")
        self.env["LD_LIBRARY_PATH"] = os.path.join(self.build, "bin")
        self.failures = 0
        self.ran = 0

    def check(self, block, status, output, errors):
        self.ran += 1
        if status != 0:
            self.fail(block, f"exit status {status}\n{output}{errors}")
        elif block.expected is not None and not matches(block.expected, output):
            self.fail(block, f"printed:\n{output}\nthe document shows:\n{block.expected}")

    def fail(self, block, why):
        self.failures += 1
        print(f"FAILED {block}: {why}", file=sys.stderr)

    def run(self, command, stdin=""):
        done = subprocess.run(command, input=stdin, capture_output=True, text=True,
                              cwd=self.scratch, env=self.env)
        return done.returncode, done.stdout, done.stderr

    def shell(self, block):
        self.check(block, *self.run(["bash", "-eo", "pipefail", "-c", block.code]))

    def c(self, block):
        source = os.path.join(self.scratch, "snippet.c")
        with open(source, "w", encoding="utf-8") as f:
            f.write(block.code)
        program = os.path.join(self.scratch, "snippet")
        include = os.path.join(self.source, "include")
        library = os.path.join(self.build, "bin")
        if "main(" in block.code:
            # The extended interface lives in libVorquenBatch.
            extended = ["-lVorquenBatch"] if "vorquen_datum.h" in block.code else []
            status, out, err = self.run(
                ["cc", "-std=c11", "-Wall", "-Werror", "-I", include, source, "-o", program,
                 "-L", library] + extended + ["-lVorquen", "-Wl,-rpath," + library])
            if status == 0:
                status, out, err = self.run([program])
        else:  # a fragment: it must agree with the header
            status, out, err = self.run(
                ["cc", "-std=c11", "-Wall", "-Werror", "-I", include, "-c", source, "-o",
                 program + ".o"])
        self.check(block, status, out, err)

    def js(self, block):
        """An ES module under Node, the package installed beside it."""
        if not self.web:
            return
        modules = os.path.join(self.scratch, "node_modules")
        os.makedirs(modules, exist_ok=True)
        if not os.path.exists(os.path.join(modules, "vorquen")):
            os.symlink(self.web, os.path.join(modules, "vorquen"))
        source = os.path.join(self.scratch, "snippet.mjs")
        with open(source, "w", encoding="utf-8") as f:
            f.write(block.code)
        self.check(block, *self.run(["node", source]))

    def python(self, blocks):
        """The blocks of one file in one interpreter, each announced by a
        marker line so that its output can be told apart."""
        marker = "@@vorquen-snippet@@"
        script = "import sys\n__blocks = %r\n__ns = {'__name__': '__main__'}\n" % [
            b.code for b in blocks]
        script += (
            "for __i, __code in enumerate(__blocks):\n"
            f"    print({marker!r}, flush=True)\n"
            "    try:\n"
            "        exec(compile(__code, 'block %d' % __i, 'exec'), __ns)\n"
            "    except BaseException as e:\n"
            "        import traceback; traceback.print_exc()\n"
            f"        print({marker!r} + 'failed', flush=True); sys.exit(1)\n"
            "    sys.stdout.flush()\n")
        status, out, err = self.run([sys.executable, "-c", script])
        parts = out.split(marker + "\n")[1:]
        for i, block in enumerate(blocks):
            text = parts[i] if i < len(parts) else ""
            failed = text.endswith(marker + "failed\n") or i >= len(parts)
            self.check(block, 1 if failed else 0, text.replace(marker + "failed\n", ""),
                       err if failed else "")
            if failed:
                return

    def sql(self, path, blocks):
        """The blocks of one file in one database of a throwaway cluster."""
        if not self.postgres:
            return
        folder = os.path.join(self.scratch, "sql")
        os.makedirs(folder, exist_ok=True)
        for i, block in enumerate(blocks):
            with open(os.path.join(folder, f"{i}.sql"), "w", encoding="utf-8") as f:
                f.write(block.code)
        script = f"""
set -e
source {self.source}/postgres/test/cluster.sh
start_cluster {self.postgres} {self.source}
for i in $(seq 0 {len(blocks) - 1}); do
  pg_psql -At -f {folder}/$i.sql > {folder}/$i.out 2> {folder}/$i.err || {{ echo $i > {folder}/failed; exit 0; }}
done
"""
        status, out, err = self.run(["bash", "-c", script])
        if status != 0:
            self.fail(blocks[0], f"the cluster did not start\n{out}{err}")
            return
        failed = None
        if os.path.exists(os.path.join(folder, "failed")):
            failed = int(open(os.path.join(folder, "failed")).read())
        for i, block in enumerate(blocks):
            if failed is not None and i > failed:
                break
            out = open(os.path.join(folder, f"{i}.out")).read()
            err = open(os.path.join(folder, f"{i}.err")).read()
            self.check(block, 1 if i == failed else 0, out, err)
        shutil.rmtree(folder)

    def file(self, path):
        blocks = blocks_of(path)
        for block in blocks:
            if block.language == "sh":
                self.shell(block)
            elif block.language == "c":
                self.c(block)
            elif block.language == "js":
                self.js(block)
        python = [b for b in blocks if b.language == "python"]
        if python:
            self.python(python)
        sql = [b for b in blocks if b.language == "sql"]
        if sql:
            self.sql(path, sql)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--postgres")
    parser.add_argument("--web")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    runner = Runner(args)
    try:
        for path in args.files:
            runner.file(path)
    finally:
        shutil.rmtree(runner.scratch, ignore_errors=True)
    print(f"{runner.ran} snippets run, {runner.failures} failed")
    return 1 if runner.failures else 0


if __name__ == "__main__":
    sys.exit(main())
