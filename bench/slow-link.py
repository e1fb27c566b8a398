#!/usr/bin/env python3
"""A delaying proxy between X clients and a local X server, for measuring
what round trips cost on a slow link: it listens as display :LISTEN and
passes every chunk either way to display :SERVER after DELAY_MS, keeping
the order. A measuring aid, not a server: run one client at a time, and
run again a client that cannot connect right after another has ended.
usage: slow-link.py SERVER LISTEN DELAY_MS   (e.g. 91 92 25: 50 ms round trips)"""
import os
import socket
import sys
import threading
import time
import queue


def pump(source, target, delay):
    # Chunks leave in arrival order, each `delay` after it came.
    pending = queue.Queue()

    def sender():
        while True:
            due, data = pending.get()
            if data is None:
                target.shutdown(socket.SHUT_WR)
                return
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            try:
                target.sendall(data)
            except OSError:  # the other side has gone
                return

    threading.Thread(target=sender, daemon=True).start()
    while True:
        data = source.recv(65536)
        pending.put((time.monotonic() + delay, data if data else None))
        if not data:
            return


def main():
    server, listen, delay = sys.argv[1], sys.argv[2], float(sys.argv[3]) / 1000
    path = "/tmp/.X11-unix/X" + listen
    if os.path.exists(path):
        os.unlink(path)
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.bind(path)
    sock.listen(16)
    print("ready", flush=True)
    while True:
        client, _ = sock.accept()
        upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        upstream.connect("/tmp/.X11-unix/X" + server)
        for a, b in ((client, upstream), (upstream, client)):
            threading.Thread(target=pump, args=(a, b, delay), daemon=True).start()


if __name__ == "__main__":
    main()
