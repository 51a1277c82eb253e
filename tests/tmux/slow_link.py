#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A slow line between the terminal and a program: runs the program on a
pseudo-terminal of its own and hands it what the terminal sends only after
a delay, optionally a byte at a time with a gap between them (an answer
that comes in pieces). What the program writes goes to the terminal at once.

Usage: slow_link.py DELAY_MS GAP_MS PROGRAM [ARGS...]
Ends with the program's exit status (128 + N for signal N)."""
import fcntl
import os
import pty
import select
import signal
import sys
import termios
import time
import tty


def copy_size(src, dst):
    size = fcntl.ioctl(src, termios.TIOCGWINSZ, b"\0" * 8)
    fcntl.ioctl(dst, termios.TIOCSWINSZ, size)


def main():
    delay = int(sys.argv[1]) / 1000.0
    gap = int(sys.argv[2]) / 1000.0
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[3], sys.argv[3:])
    copy_size(0, master)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    signal.signal(signal.SIGWINCH, lambda *_: copy_size(0, master))
    pending = []  # (time due, byte)
    status = None
    try:
        while status is None:
            now = time.monotonic()
            while pending and pending[0][0] <= now:
                os.write(master, pending.pop(0)[1])
            timeout = max(0.0, pending[0][0] - now) if pending else 0.1
            try:
                ready, _, _ = select.select([0, master], [], [], timeout)
            except InterruptedError:
                continue
            if 0 in ready:
                data = os.read(0, 4096)
                due = time.monotonic() + delay
                if gap > 0:
                    for k, b in enumerate(data):
                        pending.append((due + k * gap, bytes([b])))
                else:
                    pending.append((due, data))
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if data:
                    os.write(1, data)
            done, st = os.waitpid(pid, os.WNOHANG)
            if done:
                status = st
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
    if os.WIFSIGNALED(status):
        sys.exit(128 + os.WTERMSIG(status))
    sys.exit(os.WEXITSTATUS(status))


main()
