#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks a web page of the news against its home directory.

Usage: check_page.py PAGE HOME [DOM]
       check_page.py --rows PAGE     prints how many rows the page shows

PAGE is parsed by an HTML5 parser that reports every parse error; the page
must have none. Each bulletin of HOME/VESTRAN.IDX (newest first) must be an
<article> whose heading is its subject. The text rows of the page must be
the rows of HOME/NEWS.ASC (written for no BBS package, so both show the
same text), the 80-column rows the ASCII file runs together split apart.
A page is read, not shown to a caller who could press a key: the style's
pause prompt (the environment's PAUSE_PROMPT) must be a row of NEWS.ASC
and no row of the page, which shows every other row.
Each article has an id of its own and its heading links to it. The page
names a news feed (an alternate link of the Atom type) exactly when the
environment's FEED_LINK is set, and then with that address.
DOM, when given, is what a browser made of the page (chromium --dump-dom):
every subject and every row must be text there too.
Exit 0 when all holds, 1 with the reasons otherwise, 77 when html5lib is
missing.
"""
import os
import sys

try:
    import html5lib
except ImportError:
    print("skipped: python3-html5lib is not installed")
    sys.exit(77)

NS = "{http://www.w3.org/1999/xhtml}"


def subjects(home):
    data = open(home + "/VESTRAN.IDX", "rb").read()
    found = []
    for k in range(len(data) // 76):
        entry = data[k * 76:(k + 1) * 76]
        found.append(entry[5:5 + entry[4]].decode("cp437"))
    return found


def ascii_rows(home):
    """The rows a screen shows of NEWS.ASC: the first bytes (a form feed)
    left out, a line of more than 80 columns wrapped."""
    text = open(home + "/NEWS.ASC", "rb").read().decode("cp437")
    text = text.lstrip("\x0c").rstrip("\x0c")
    rows = []
    for line in text.split("\r\n"):
        while len(line) > 80:
            rows.append(line[:80])
            line = line[80:]
        rows.append(line)
    while rows and not rows[-1].strip():
        rows.pop()
    return [r.rstrip() for r in rows]


def text_of(element):
    return "".join(element.itertext())


def page_rows(tree):
    rows = []
    for pre in tree.iter(NS + "pre"):
        text = text_of(pre)
        if text.startswith("\n"):
            text = text[1:]
        rows.extend(text.split("\n")[:-1])
    return [r.rstrip().replace("\u00a0", " ") for r in rows]


def main():
    if sys.argv[1] == "--rows":
        print(len(page_rows(html5lib.parse(open(sys.argv[2], "rb").read(), transport_encoding="utf-8"))))
        return 0
    page_path, home = sys.argv[1], sys.argv[2]
    problems = []
    parser = html5lib.HTMLParser(strict=False)
    raw = open(page_path, "rb").read()
    tree = parser.parse(raw, transport_encoding="utf-8")
    for pos, code, data in parser.errors:
        problems.append("parse error at %s: %s %s" % (pos, code, data))
    if not raw.startswith(b"<!DOCTYPE html>"):
        problems.append("no HTML5 doctype")
    if list(tree.iter(NS + "script")):
        problems.append("the page holds a script element")
    for tag in ("img", "iframe", "object", "embed"):
        if list(tree.iter(NS + tag)):
            problems.append("the page refers to an outside file (%s)" % tag)
    feeds = []
    for link in tree.iter(NS + "link"):
        if link.get("rel") == "alternate" and link.get("type") == "application/atom+xml":
            feeds.append(link.get("href"))
        else:
            problems.append("the page refers to an outside file (link %r)" % link.get("rel"))
    want_feed = os.environ.get("FEED_LINK")
    if feeds != ([want_feed] if want_feed else []):
        problems.append("the page names the feeds %r, want %r" % (feeds, want_feed))

    want = subjects(home)
    articles = list(tree.iter(NS + "article"))
    if len(articles) != len(want):
        problems.append("%d articles for %d bulletins" % (len(articles), len(want)))
    ids = [a.get("id") for a in articles]
    if None in ids or len(set(ids)) != len(ids):
        problems.append("the articles' ids %r are not each their own" % ids)
    for number, (article, subject) in enumerate(zip(articles, want), 1):
        # A bulletin without a subject is named by its number.
        if not subject.strip(" \x00"):
            subject = "Bulletin %d" % number
        heading = article.find(NS + "h2")
        label = article.get("aria-labelledby")
        if heading is None or text_of(heading) != subject:
            problems.append("article heading %r, want %r" % (None if heading is None else text_of(heading), subject))
        elif heading.get("id") != label:
            problems.append("article %r is not labelled by its heading" % subject)
        elif [a.get("href") for a in heading.iter(NS + "a")] != ["#" + str(article.get("id"))]:
            problems.append("the heading of article %r does not link to it" % subject)

    shown = page_rows(tree)
    expected = ascii_rows(home)
    prompt = os.environ.get("PAUSE_PROMPT", "")
    if prompt:
        # The prompt is in NEWS.ASC only where the board waits for a key.
        expected = [row for row in expected if row != prompt]
        # What was below the prompt moves up: the blank rows it ends on go.
        while expected and not expected[-1].strip():
            expected.pop()
        if any(prompt in row for row in shown):
            problems.append("the page shows the pause prompt %r" % prompt)
    if shown != expected:
        for k in range(max(len(shown), len(expected))):
            a = shown[k] if k < len(shown) else "<none>"
            b = expected[k] if k < len(expected) else "<none>"
            if a != b:
                problems.append("row %d: page %r, NEWS.ASC %r" % (k + 1, a, b))
                break
        problems.append("%d rows on the page, %d in NEWS.ASC" % (len(shown), len(expected)))

    if len(sys.argv) > 3:
        dom = html5lib.parse(open(sys.argv[3], "rb").read(), transport_encoding="utf-8")
        dom_text = text_of(dom)
        for subject in want:
            if subject not in dom_text:
                problems.append("the browser shows no subject %r" % subject)
        dom_rows = set(page_rows(dom))
        for row in expected:
            if row and row not in dom_rows:
                problems.append("the browser shows no row %r" % row)
                break

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
