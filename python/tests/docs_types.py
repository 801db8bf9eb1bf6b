"""The docs' Python snippets under mypy, against the package's stubs: each
file's runnable ``python`` blocks, in order, as one module (as the snippet
runner runs them), so that every documented use type-checks.

    docs_types.py MYPY_INI FILE.md...
"""

import pathlib
import re
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```python\n(.*?)^```$", re.S | re.M)


def main():
    config, documents = sys.argv[1], sys.argv[2:]
    failed = False
    with tempfile.TemporaryDirectory(prefix="vorquen-docs-types-") as folder:
        for document in documents:
            blocks = BLOCK.findall(pathlib.Path(document).read_text(encoding="utf-8"))
            if not blocks:
                continue
            module = pathlib.Path(folder) / (pathlib.Path(document).stem.replace("-", "_") + ".py")
            module.write_text("\n".join(blocks), encoding="utf-8")
            run = subprocess.run([sys.executable, "-m", "mypy", "--config-file", config,
                                  str(module)], capture_output=True, text=True)
            print(f"{document}: {len(blocks)} blocks: {run.stdout.strip().splitlines()[-1]}")
            if run.returncode != 0:
                print(run.stdout.replace(str(module), document))
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
