#!/usr/bin/env python3
"""Every relative link of the given Markdown files resolves: the file or
folder exists beside the document, and a #fragment names one of the
target document's headings as GitHub makes their anchors.  Links in code
blocks and code spans are not links; addresses with a scheme (https:,
mailto:) are not checked.

    check_links.py FILE.md...

Exit status 1 when any link is broken, each named with its line.
"""

import os
import re
import sys

FENCE = re.compile(r"^\s*```")
CODE_SPAN = re.compile(r"`[^`]*`")
# [text](target) and ![alt](target), the target up to a blank or ")"; and
# reference definitions "[label]: target".
INLINE = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(path):
    """The document's lines outside fenced code blocks, code spans blanked,
    with their numbers."""
    inside = False
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if FENCE.match(line):
                inside = not inside
                continue
            if not inside:
                yield number, CODE_SPAN.sub("", line.rstrip("\n"))


def slug(heading):
    """GitHub's anchor of a heading: the text without markup, lower case,
    punctuation dropped (letters, digits, "-" and "_" kept), blanks made
    hyphens."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[`*]", "", text).lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    """The anchors of a document's headings (repeated headings get -1, -2)."""
    seen, result = {}, set()
    for _, line in prose_lines(path):
        match = HEADING.match(line)
        if match:
            base = slug(match.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            result.add(base if count == 0 else f"{base}-{count}")
    return result


def broken_links(path):
    """(line, target, why) for each relative link of the document that
    does not resolve."""
    folder = os.path.dirname(os.path.abspath(path))
    for number, line in prose_lines(path):
        targets = INLINE.findall(line)
        reference = REFERENCE.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if SCHEME.match(target):
                continue
            file, _, fragment = target.partition("#")
            resolved = os.path.normpath(os.path.join(folder, file)) if file else path
            if not os.path.exists(resolved):
                yield number, target, "no such file"
            elif fragment and resolved.endswith(".md") and fragment not in anchors(resolved):
                yield number, target, f"no heading #{fragment} in {os.path.basename(resolved)}"


def main():
    broken = 0
    checked = 0
    for path in sys.argv[1:]:
        checked += 1
        for number, target, why in broken_links(path):
            broken += 1
            print(f"{path}:{number}: ({target}): {why}", file=sys.stderr)
    print(f"{checked} documents, {broken} broken links")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
