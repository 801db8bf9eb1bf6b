"""The source tree's two invariants, checked from the files themselves.

  source_tree.py build SOURCE_DIR    the build description: every source
      under src/ belongs to exactly one layer's list in src/build.mk, each
      list holds one folder's sources, and no other build description
      (CMake, setup.py, the PGXS Makefile, the fuzzers', the web build)
      names a library source or carries a numerics or kernel flag of its
      own;
  source_tree.py layers SOURCE_DIR   the layers: every #include between
      the folders under src/ points down the stack drawn in
      docs/architecture.md.
"""

import pathlib
import re
import sys

# Each layer and the layers its files may include (itself included).  The
# kernels implement the interface their drivers declare
# (batch/kernel_blocks.hpp), so batch/kernel/ may include batch/; the
# drivers never include a kernel's own sources.  The public headers
# (include/) are the exported functions' contracts: the layers that
# implement or call them may include them, the numerics never.
MAY_INCLUDE = {
    "numerics": {"numerics"},
    "projection": {"numerics", "projection", "include"},
    "datum": {"numerics", "datum", "include"},
    "batch": {"numerics", "projection", "datum", "batch", "include"},
    "batch/kernel": {"numerics", "projection", "datum", "batch", "batch/kernel"},
    "rules": {"numerics", "projection", "datum", "batch", "rules", "include"},
}

# The build descriptions that read src/build.mk instead of keeping lists
# of their own.
BUILD_FILES = [
    "CMakeLists.txt",
    "cmake/*.cmake",
    "*/CMakeLists.txt",
    "setup.py",
    "postgres/Makefile",
]


def description(root):
    """src/build.mk's "NAME = words" lines as a dict of word lists."""
    names = {}
    for line in (root / "src/build.mk").read_text(encoding="ascii").splitlines():
        match = re.fullmatch(r"([A-Za-z0-9_]+) = (.*)", line)
        if match:
            names[match[1]] = match[2].split()
    return names


def without_comments(path):
    """A build file's text less its comments (# in CMake, Make and Python)."""
    return "\n".join(line.split("#", 1)[0] for line in path.read_text().splitlines())


def check_build(root):
    names = description(root)
    faults = []
    layers = {name: files for name, files in names.items()
              if name.startswith("SOURCES_") and name != "SOURCES_NOT_IN_BINDINGS"}
    owners = {}
    for name, files in layers.items():
        folder = name[len("SOURCES_"):].lower().replace("_", "/")
        for source in files:
            owners.setdefault(source, []).append(name)
            if str(pathlib.PurePosixPath(source).parent) != folder:
                faults.append(f"{name} lists {source}, outside src/{folder}/")
    for source in sorted(p.relative_to(root / "src").as_posix()
                         for p in (root / "src").rglob("*.cpp")):
        count = len(owners.pop(source, []))
        if count != 1:
            faults.append(f"src/{source} is in {count} layers' lists, not one")
    faults += [f"{owners[s][0]} lists src/{s}, which does not exist" for s in owners]
    for source in names.get("SOURCES_NOT_IN_BINDINGS", []):
        if not any(source in files for files in layers.values()):
            faults.append(f"SOURCES_NOT_IN_BINDINGS names {source}, in no layer")

    flags = {word for name, words in names.items()
             if name.startswith(("NUMERICS", "KERNEL")) and name != "KERNEL_ISAS_X86_64"
             for word in words if word.startswith("-")}
    sources = {s for files in layers.values() for s in files}
    for pattern in BUILD_FILES:
        for path in sorted(root.glob(pattern)):
            text = without_comments(path)
            words = set(re.findall(r"[^\s\"'(),\[\]]+", text))
            where = path.relative_to(root)
            for flag in sorted(flags & words):
                faults.append(f"{where} carries {flag}, a flag src/build.mk owns")
            for word in sorted(words):
                if any(word == s or word.endswith("/" + s) for s in sources):
                    faults.append(f"{where} names the library source {word}")
    return faults


def check_layers(root):
    faults = []
    for path in sorted((root / "src").rglob("*.[ch]pp")):
        layer = path.parent.relative_to(root / "src").as_posix()
        allowed = MAY_INCLUDE.get(layer)
        if allowed is None:
            faults.append(f"src/{layer}/ is no layer of docs/architecture.md")
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not match:
                continue
            included = match[1]
            target = str(pathlib.PurePosixPath(included).parent)
            if target == ".":
                target = "include" if (root / "include" / included).exists() else "?"
            if target not in allowed:
                faults.append(f"{path.relative_to(root)}:{number}: {layer} includes "
                              f"{included} ({target}), which it may not")
    return faults


def main():
    check = {"build": check_build, "layers": check_layers}[sys.argv[1]]
    faults = check(pathlib.Path(sys.argv[2]))
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
