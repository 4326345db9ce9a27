#!/usr/bin/env python3
"""Links that hold: every relative link and picture in README.md and doc/*.md
points at a file that exists and, with a #fragment, at a heading of it; every
script that those pages tell the reader to run exists; and the README's test
command is the one that CI runs (.ci/run).  With --shipped, the pages as a
package or an install ships them: every relative link and picture of every
page under DIR points at a file inside DIR.

    check-links.py SOURCE_DIR
    check-links.py --shipped DIR
"""
import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)|<img\s[^>]*src=\"([^\"]+)\"")
SCRIPT = re.compile(r"\b(?:bash|node|python3) (?:\.\./)?([\w./-]+\.(?:sh|mjs|py))\b")
HEADING = re.compile(r"^#{1,6} (.+)$", re.M)
FENCE = re.compile(r"^```.*?^```", re.M | re.S)


def slug(heading):
    """The anchor that the forge gives a heading."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(path):
    text = FENCE.sub("", path.read_text(encoding="utf-8"))
    return {slug(h) for h in HEADING.findall(text)}


def check_page(top, page):
    wrong = []
    text = page.read_text(encoding="utf-8")
    where = page.relative_to(top)
    for found in LINK.finditer(FENCE.sub("", text)):
        target = found.group(1) or found.group(2)
        if re.match(r"^[a-z]+:", target):
            continue  # a web address: not this tree's to check
        name, _, fragment = target.partition("#")
        path = (page.parent / name).resolve() if name else page
        if not path.exists() or top not in (path, *path.parents):
            wrong.append(f"{where}: the link {target} names no file")
        elif fragment and path.suffix == ".md" and fragment not in anchors(path):
            wrong.append(f"{where}: the link {target} names no heading of {path.relative_to(top)}")
    for script in SCRIPT.findall(text):
        if not (top / script).exists():
            wrong.append(f"{where}: tells the reader to run {script}, which is not in the tree")
    return wrong


def shipped(top):
    """The pages under top, as shipped: links that stay inside it."""
    wrong = []
    pages = sorted(top.rglob("*.md"))
    for page in pages:
        wrong += [problem for problem in check_page(top, page) if "tells the reader to run" not in problem]
    if not pages:
        wrong.append(f"{top}: no page")
    for problem in wrong:
        print(problem, file=sys.stderr)
    print(f"{len(pages)} shipped pages checked: {'links hold' if not wrong else f'{len(wrong)} problems'}")
    return 1 if wrong else 0


def main():
    if sys.argv[1] == "--shipped":
        return shipped(Path(sys.argv[2]).resolve())
    top = Path(sys.argv[1]).resolve()
    pages = [top / "README.md", *sorted((top / "doc").glob("*.md"))]
    wrong = []
    for page in pages:
        wrong += check_page(top, page)
    readme = (top / "README.md").read_text(encoding="utf-8")
    test_command = re.search(r"^Build and run every test: `([^`]+)`", readme, re.M)
    ci = (top / ".ci" / "run").read_text(encoding="utf-8").splitlines()
    if not test_command:
        wrong.append("README.md: no line \"Build and run every test: `...`\"")
    elif test_command.group(1) not in ci:
        wrong.append(f"README.md: the test command `{test_command.group(1)}` is not the one that .ci/run runs")
    for problem in wrong:
        print(problem, file=sys.stderr)
    print(f"{len(pages)} pages checked: {'links hold' if not wrong else f'{len(wrong)} problems'}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
