"""A small JSON HTTP service on 127.0.0.1 for the fake Parrow Gate services.

A subclass answers each request with answer(method, target, headers, body) -> (status,
JSON value); every request is recorded as (method, path) before it is answered.
"""

import json
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class JsonService:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []
        self.server = ThreadingHTTPServer(("127.0.0.1", 0), self._handler())
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.server.server_address[1]}"

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()

    def paths(self):
        with self.lock:
            return [path for _, path in self.requests]

    def answer(self, method, target, headers, body):
        raise NotImplementedError

    def _serve(self, method, target, headers, body):
        with self.lock:
            self.requests.append((method, urllib.parse.urlsplit(target).path))
            return self.answer(method, target, headers, body)

    def _handler(self):
        service = self

        class Handler(BaseHTTPRequestHandler):
            def _serve(self):
                length = int(self.headers.get("content-length") or 0)
                body = self.rfile.read(length) if length else b""
                headers = {name.lower(): value for name, value in self.headers.items()}
                status, answer = service._serve(self.command, self.path, headers, body)
                data = json.dumps(answer).encode()
                self.send_response(status)
                self.send_header("content-type", "application/json")
                self.send_header("content-length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            do_GET = do_POST = do_PUT = do_DELETE = _serve

            def log_message(self, *args):
                pass

        return Handler
