#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the news feed of a compile against its home directory.

Usage: check_feed.py FEED HOME [PAGE [PAGE_LINK]]
       check_feed.py --ids FEED      prints "id date subject" per entry

FEED is parsed by a strict XML parser (expat: the first fault is fatal)
and by a feed reader library (feedparser), which must find an Atom 1.0 feed
with no fault of any kind. Its title must be the board's name, its author
the sysop's, and it must hold one entry per bulletin of HOME/VESTRAN.IDX,
newest first: the subject as the title, the date as published and updated,
a urn:uuid id of its own, and HTML content that shows the subject (the
header template draws it) and names no class, since a reader has no style
sheet of ours.
PAGE, when given, is the web page of the same run: each entry must link to
its bulletin's article there (PAGE_LINK the page as the links name it,
default the page's file name), and the page must name the feed.
Exit 0 when all holds, 1 with the reasons otherwise, 77 when feedparser or
html5lib is missing.
"""
import datetime
import os
import re
import sys
import xml.parsers.expat

try:
    import feedparser
    import html5lib
except ImportError as missing:
    print("skipped: %s is not installed" % missing.name)
    sys.exit(77)

ATOM = "{http://www.w3.org/2005/Atom}"
XHTML = "{http://www.w3.org/1999/xhtml}"
# What the page shows for the CP437 bytes Python's codec takes as controls.
GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437(data):
    return "".join(GLYPHS[b] if b < 32 else "⌂" if b == 0x7F else bytes([b]).decode("cp437") for b in data)


def strn(data, offset):
    return data[offset + 1:offset + 1 + data[offset]]


def bulletins(home):
    """(date, subject) of each bulletin, newest first."""
    data = open(home + "/VESTRAN.IDX", "rb").read()
    found = []
    for k in range(len(data) // 76):
        entry = data[k * 76:(k + 1) * 76]
        day = int.from_bytes(entry[0:4], "little", signed=True)
        found.append((datetime.date.fromordinal(day - 1721425), cp437(strn(entry, 4))))
    return found


def config(home):
    data = open(home + "/VESTRAN.CFG", "rb").read()
    return cp437(strn(data, 32)), cp437(strn(data, 1))  # board, sysop


def main():
    if sys.argv[1] == "--ids":
        for e in feedparser.parse(open(sys.argv[2], "rb").read()).entries:
            print(e.id, e.published[:10], e.title)
        return 0
    feed_path, home = sys.argv[1], sys.argv[2]
    raw = open(feed_path, "rb").read()
    problems = []

    try:
        raw.decode("utf-8")
        parser = xml.parsers.expat.ParserCreate(namespace_separator=" ")
        parser.Parse(raw, True)
    except (UnicodeDecodeError, xml.parsers.expat.ExpatError) as fault:
        print("not well-formed XML: %s" % fault)
        return 1

    parsed = feedparser.parse(raw)
    if parsed.bozo:
        problems.append("feedparser: %r" % parsed.get("bozo_exception"))
    if parsed.version != "atom10":
        problems.append("feedparser takes it for %r, not Atom 1.0" % parsed.version)
    board, sysop = config(home)
    if parsed.feed.get("title") != (board or "News"):
        problems.append("feed title %r, want %r" % (parsed.feed.get("title"), board))
    if parsed.feed.get("author") != (sysop.strip() and sysop or board):
        problems.append("feed author %r, want %r" % (parsed.feed.get("author"), sysop))
    if not parsed.feed.get("id", "").startswith("urn:uuid:"):
        problems.append("feed id %r" % parsed.feed.get("id"))
    if not parsed.feed.get("updated_parsed"):
        problems.append("feed has no updated time")

    want = bulletins(home)
    entries = parsed.entries
    if len(entries) != len(want):
        problems.append("%d entries for %d bulletins" % (len(entries), len(want)))
    ids = [e.get("id") for e in entries]
    if len(set(ids)) != len(ids):
        problems.append("the entries' ids are not all different")
    uuid = re.compile(r"^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
    for entry, (date, subject) in zip(entries, want):
        where = "entry %r" % subject
        if entry.get("title") != subject:
            problems.append("%s: title %r" % (where, entry.get("title")))
        if not uuid.match(entry.get("id", "")):
            problems.append("%s: id %r is no name-based urn:uuid" % (where, entry.get("id")))
        for field in ("published", "updated"):
            value = entry.get(field, "")
            if value[:10] != date.isoformat():
                problems.append("%s: %s %r, want the date %s" % (where, field, value, date))
        content = entry.get("content", [{}])[0]
        if content.get("type") != "text/html":
            problems.append("%s: content of type %r" % (where, content.get("type")))
        body = html5lib.parse(content.get("value", ""), treebuilder="etree", namespaceHTMLElements=True)
        text = "".join(body.itertext())
        if subject.strip() and subject.strip() not in text:
            problems.append("%s: its content does not show the subject" % where)
        if any(e.get("class") for e in body.iter()):
            problems.append("%s: its content refers to style sheet classes" % where)
        if list(body.iter(XHTML + "script")):
            problems.append("%s: its content holds a script" % where)

    if len(sys.argv) > 3:
        page_path = sys.argv[3]
        page_link = sys.argv[4] if len(sys.argv) > 4 else os.path.basename(page_path)
        page = html5lib.parse(open(page_path, "rb").read(), transport_encoding="utf-8")
        articles = [a.get("id") for a in page.iter(XHTML + "article")]
        links = [e.get("link") for e in entries]
        want_links = ["%s#%s" % (page_link, a) for a in articles]
        if links != want_links:
            problems.append("entry links %r, want the page's articles %r" % (links[:2], want_links[:2]))
        if [a.replace("bulletin-", "urn:uuid:", 1) for a in articles] != ids:
            problems.append("the page's article ids are not the feed's ids")
        named = [l for l in page.iter(XHTML + "link")
                 if l.get("rel") == "alternate" and l.get("type") == "application/atom+xml"]
        if len(named) != 1:
            problems.append("the page names %d feeds" % len(named))

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
