#!/usr/bin/env python3
"""Serves the web site that site.py put together, the way a static host should (see docs/web.md): the brotli or
gzip copy of a file when the browser takes it (with Content-Encoding), the right MIME types, a year's cache
for content-hashed names and revalidation for the rest. Only on 127.0.0.1 unless told otherwise.
Usage: serve.py SITE_DIR [--port N] [--bind ADDRESS]; port 0 picks a free one. The first line printed names
the address.
"""
import argparse
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.css': 'text/css; charset=utf-8',
    '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.png': 'image/png',
    '.woff2': 'font/woff2', '.txt': 'text/plain; charset=utf-8',
}
HASHED = re.compile(r'\.[0-9a-f]{10}\.[a-z0-9]+$')


class Handler(http.server.BaseHTTPRequestHandler):
    root = '.'
    protocol_version = 'HTTP/1.1'

    def log_message(self, format, *args):  # quiet: the browser test reads the server's first line only
        pass

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith('/'):
            path += 'index.html'
        file = os.path.realpath(os.path.join(self.root, path.lstrip('/')))
        if not file.startswith(self.root + os.sep) or not os.path.isfile(file) or file.endswith(('.br', '.gz')):
            self.send_error(404)
            return
        accepted = self.headers.get('Accept-Encoding', '')
        body, encoding = file, None
        for suffix, name in (('.br', 'br'), ('.gz', 'gzip')):
            if re.search(r'\b' + name + r'\b', accepted) and os.path.isfile(file + suffix):
                body, encoding = file + suffix, name
                break
        stat = os.stat(body)
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(file)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(stat.st_size))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        if any(os.path.isfile(file + s) for s in ('.br', '.gz')):
            self.send_header('Vary', 'Accept-Encoding')
        hashed = HASHED.search(os.path.basename(file))
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if hashed else 'no-cache')
        self.send_header('Last-Modified', email.utils.formatdate(os.stat(file).st_mtime, usegmt=True))
        self.send_header('X-Content-Type-Options', 'nosniff')
        self.end_headers()
        if send_body:
            with open(body, 'rb') as f:
                while chunk := f.read(65536):
                    self.wfile.write(chunk)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--bind', default='127.0.0.1')
    args = parser.parse_args()
    Handler.root = os.path.realpath(args.site)
    if not os.path.isfile(os.path.join(Handler.root, 'index.html')):
        print(f'serve.py: {args.site} holds no index.html (./run --web builds the site)', file=sys.stderr)
        sys.exit(1)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    server.daemon_threads = True
    print(f'Tile Duel is served at http://{args.bind}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
