"""The links of README.md and the pages of docs/: every relative link and
image names a file or folder that is there, every #anchor a heading of the
page it points into (as GitHub names headings), and README.md links every page
of docs/. Links to other sites are not followed.

  check_links.py SOURCE-DIR
"""

import os
import re
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target); the target ends at a blank or ")".
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")


def prose_lines(path):
    """The lines of a Markdown file outside fenced code blocks, numbered."""
    inside = False
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if FENCE.match(line):
                inside = not inside
                continue
            if not inside:
                yield number, line.rstrip("\n")


def anchor_of(heading):
    """The anchor GitHub gives a heading: its text without markup, lower
    case, without punctuation but "-" and "_", blanks turned into "-"."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "").replace("*", "")
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def anchors(path):
    seen = {}
    result = set()
    for _, line in prose_lines(path):
        match = HEADING.match(line)
        if not match:
            continue
        anchor = anchor_of(match.group(2))
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        result.add(anchor if count == 0 else f"{anchor}-{count}")
    return result


def links(path):
    for number, line in prose_lines(path):
        for match in LINK.finditer(CODE_SPAN.sub("", line)):
            yield number, match.group(1)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    source = os.path.abspath(sys.argv[1])
    readme = os.path.join(source, "README.md")
    docs = os.path.join(source, "docs")
    pages = [readme] + sorted(os.path.join(docs, name) for name in os.listdir(docs)
                              if name.endswith(".md"))
    anchor_cache = {}
    failures = []
    linked = set()
    checked = 0
    for page in pages:
        shown = os.path.relpath(page, source)
        for number, target in links(page):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE):
                continue  # another site, or mail
            checked += 1
            file_part, _, anchor = target.partition("#")
            destination = os.path.normpath(os.path.join(os.path.dirname(page), file_part)) \
                if file_part else page
            if not os.path.exists(destination):
                failures.append(f"{shown}:{number}: {target}: no such file")
                continue
            if page == readme:
                linked.add(destination)
            if not anchor:
                continue
            if not destination.endswith(".md") or os.path.isdir(destination):
                failures.append(f"{shown}:{number}: {target}: an anchor into a file that is not Markdown")
                continue
            if destination not in anchor_cache:
                anchor_cache[destination] = anchors(destination)
            if anchor not in anchor_cache[destination]:
                failures.append(f"{shown}:{number}: {target}: no heading of that anchor in "
                                f"{os.path.relpath(destination, source)}")
    for page in pages[1:]:
        if page not in linked:
            failures.append(f"README.md does not link {os.path.relpath(page, source)}")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{checked} relative links in {len(pages)} pages, {len(failures)} broken")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
