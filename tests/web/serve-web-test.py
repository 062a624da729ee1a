#!/usr/bin/env python3
"""scripts/serve-web on a small site of its own: answers are HTTP/1.1 on one kept-alive
connection, a returning browser's conditional requests (If-None-Match, If-Modified-Since) get
304 while a file is unchanged and the file once it changed, hashed names are sent as immutable
and the rest as no-cache, and a pre-compressed file goes out with its Content-Encoding.

    serve-web-test.py PATH_TO_SERVE_WEB
"""
import email.utils
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time

failures = 0


def check(ok, what, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail else ""))
    if not ok:
        failures += 1


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    serve = sys.argv[1]
    with tempfile.TemporaryDirectory() as site:
        files = {
            "index.html": b"<!doctype html><title>t</title>",
            "tintwell.js": b"// the runtime",
            "tintwell.0123456789abcdef.wasm": b"\0asm" + bytes(100),
            "tintwell.0123456789abcdef.wasm.gz": b"pretend gzip",
        }
        for name, body in files.items():
            with open(os.path.join(site, name), "wb") as f:
                f.write(body)
        port = free_port()
        server = subprocess.Popen([sys.executable, serve, "--port", str(port), "--dir", site],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    time.sleep(0.05)
            run(port, site)
        finally:
            server.terminate()
            server.wait(timeout=10)
    print("serve-web test: %s" % ("%d check(s) failed" % failures if failures else "all checks passed"))
    return 1 if failures else 0


def run(port, site):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)

    def get(path, headers=None):
        c.request("GET", path, headers=headers or {})
        r = c.getresponse()
        return r, r.read()

    first, body = get("/")
    check(first.status == 200 and body.startswith(b"<!doctype"), "the page is served at /")
    check(first.version == 11, "answers are HTTP/1.1", str(first.version))
    etag, modified = first.getheader("ETag"), first.getheader("Last-Modified")
    check(first.getheader("Cache-Control") == "no-cache", "the page is checked again on every visit",
          str(first.getheader("Cache-Control")))

    old = email.utils.formatdate(time.time() - 3600, usegmt=True)
    cases = [
        ("same ETag", {"If-None-Match": etag}, 304),
        ("another ETag", {"If-None-Match": '"0-0-identity"'}, 200),
        ("unchanged since", {"If-Modified-Since": modified}, 304),
        ("changed since", {"If-Modified-Since": old}, 200),
        ("a broken date", {"If-Modified-Since": "yesterday"}, 200),
        # If-None-Match decides when both are sent.
        ("another ETag, unchanged since", {"If-None-Match": '"x"', "If-Modified-Since": modified}, 200),
    ]
    for what, headers, status in cases:
        r, body = get("/index.html", headers)
        check(r.status == status and (status == 200) == bool(body),
              "conditional request, %s: %d" % (what, status), "got %d" % r.status)
    # The connection stayed open for all of them.
    check(c.sock is not None, "one connection carried every request")

    # A changed file is sent again, however recent the copy the browser holds.
    later = time.time() + 5
    os.utime(os.path.join(site, "index.html"), (later, later))
    r, body = get("/index.html", {"If-None-Match": etag, "If-Modified-Since": modified})
    check(r.status == 200 and body, "a changed page is sent again", str(r.status))

    r, body = get("/tintwell.0123456789abcdef.wasm", {"Accept-Encoding": "gzip"})
    check(r.getheader("Cache-Control") == "public, max-age=31536000, immutable",
          "a hashed file is kept as immutable", str(r.getheader("Cache-Control")))
    check(r.getheader("Content-Encoding") == "gzip" and body == b"pretend gzip" and
          r.getheader("Content-Type") == "application/wasm",
          "its pre-compressed copy goes out as gzip with the program's type",
          "%s %s" % (r.getheader("Content-Encoding"), r.getheader("Content-Type")))
    r, body = get("/tintwell.js")
    check(r.getheader("Cache-Control") == "no-cache", "a plain name is checked again",
          str(r.getheader("Cache-Control")))
    r, _ = get("/missing.wasm")
    check(r.status == 404, "a missing file is 404", str(r.status))


if __name__ == "__main__":
    sys.exit(main())
