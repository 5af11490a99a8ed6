#!/usr/bin/env python3
"""Puts the browser build's web site together: the deployable files only, in OUT.

From the compiled page (index.html, index.js, index.wasm, index.data in BUILD) it writes the game's files under
names that carry their content's hash (so a host may keep them forever), the fonts as WOFF2 with their licence,
the icons drawn by the game's icon tool, the web app manifest, the short privacy and terms pages, the service
worker with the list of the build's files, and a brotli and a gzip copy beside every file that compresses.
index.html, the manifest, the service worker and the pages keep their names (a host serves them to be
revalidated each time). Usage:
  site.py --build DIR --page DIR --icon-tool PATH --art TABLE.json --fonts DIR --font-licence FILE --out DIR
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

THEME = '#1d2b4a'
FONTS = ['Quicksand-Medium', 'Quicksand-Bold']
# Latin-1, general punctuation (dashes, quotes, the ellipsis), the euro and trade mark signs, arrows, minus.
SUBSET = 'U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212'
COMPRESSIBLE = {'.html', '.js', '.wasm', '.data', '.css', '.webmanifest', '.txt', '.json'}
# Icons: (file name, size, maskable)
ICONS = [('icon-192.png', 192, False), ('icon-512.png', 512, False),
         ('icon-maskable-192.png', 192, True), ('icon-maskable-512.png', 512, True),
         # iOS fills a transparent icon with black: its home-screen icon is the opaque, maskable form.
         ('apple-touch-icon.png', 180, True), ('favicon-32.png', 32, False)]


def fail(message):
    print(f'site.py: {message}', file=sys.stderr)
    sys.exit(1)


def digest(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()[:10]


def read_text(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def write_text(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


class Site:
    def __init__(self, out):
        self.out = out
        self.names = {}  # plain name -> hashed name, both relative to the site's root

    def add_hashed(self, source, plain):
        """Copies `source` to OUT as `plain` with its hash before the extension; returns the hashed name."""
        stem, ext = os.path.splitext(plain)
        hashed = f'{stem}.{digest(source)}{ext}'
        target = os.path.join(self.out, hashed)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        self.names[plain] = hashed
        return hashed

    def rename_in(self, text):
        """`text` with every quoted or bracketed plain name of a hashed file replaced by the hashed name."""
        for plain, hashed in self.names.items():
            text = re.sub(r'(["\'(])' + re.escape(plain) + r'(["\')])', lambda m: m.group(1) + hashed + m.group(2), text)
        return text

    def add_text(self, plain, text):
        path = os.path.join(self.out, plain)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_text(path, self.rename_in(text))


def draw_icons(tool, art, work):
    paths = {}
    for name, size, maskable in ICONS:
        path = os.path.join(work, name)
        command = [tool, art, str(size), path] + (['--maskable'] if maskable else [])
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0 or not os.path.isfile(path):
            fail(f'the icon tool could not draw {name}: {result.stderr.strip()}')
        paths[name] = path
    return paths


def font_files(fonts_dir, work):
    paths = {}
    for font in FONTS:
        ttf = os.path.join(fonts_dir, font + '.ttf')
        if not os.path.isfile(ttf):
            print(f'site.py: {ttf} is missing (fonts-quicksand): the page uses the browser\'s sans-serif', file=sys.stderr)
            continue
        # Only the characters a page of the game can show: the browser draws any other from its own font.
        copy = os.path.join(work, font + '.ttf')
        subset = [sys.executable, '-m', 'fontTools.subset', ttf, f'--output-file={copy}', f'--unicodes={SUBSET}',
                  '--layout-features=*', '--name-IDs=*', '--notdef-outline']
        result = subprocess.run(subset, capture_output=True, text=True)
        if result.returncode != 0:
            fail(f'fontTools could not subset {ttf}: {result.stderr.strip()}')
        if subprocess.run(['woff2_compress', copy], capture_output=True).returncode != 0:
            fail(f'woff2_compress could not convert {ttf}')
        paths[font] = os.path.join(work, font + '.woff2')
    return paths


def manifest(site):
    icons = []
    for name, size, maskable in ICONS[:4]:
        icons.append({'src': site.names['icons/' + name], 'sizes': f'{size}x{size}', 'type': 'image/png',
                      'purpose': 'maskable' if maskable else 'any'})
    return json.dumps({
        'id': './',
        'name': 'Tile Duel',
        'short_name': 'Tile Duel',
        'description': 'A portrait tile-pushing puzzle against the computer. Plays offline.',
        'start_url': './',
        'scope': './',
        'display': 'standalone',
        'orientation': 'portrait',
        'background_color': THEME,
        'theme_color': THEME,
        'categories': ['games', 'puzzle'],
        'icons': icons,
    }, indent=2) + '\n'


def compress(out):
    """A .br and a .gz beside every compressible file they make smaller; returns (plain, brotli) byte totals."""
    for root, _, files in os.walk(out):
        for name in files:
            path = os.path.join(root, name)
            if os.path.splitext(name)[1] not in COMPRESSIBLE:
                continue
            size = os.path.getsize(path)
            if subprocess.run(['brotli', '-f', '-q', '11', '-o', path + '.br', path], capture_output=True).returncode != 0:
                fail(f'brotli could not compress {path}')
            with open(path, 'rb') as f:
                data = f.read()
            with open(path + '.gz', 'wb') as f:
                f.write(gzip.compress(data, compresslevel=9, mtime=0))
            for copy in (path + '.br', path + '.gz'):
                if os.path.getsize(copy) >= size * 0.95:
                    os.remove(copy)


def main():
    parser = argparse.ArgumentParser()
    for option in ('--build', '--page', '--icon-tool', '--art', '--fonts', '--font-licence', '--out'):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    for tool in ('brotli', 'woff2_compress'):
        if not shutil.which(tool):
            fail(f'{tool} is missing (scripts/web.sh installs it)')
    compiled = {name: os.path.join(args.build, name) for name in ('index.html', 'index.js', 'index.wasm', 'index.data')}
    for name, path in compiled.items():
        if not os.path.isfile(path):
            fail(f'{path} is missing: build the web page first')

    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)
    site = Site(args.out)
    with tempfile.TemporaryDirectory() as work:
        # Files that name no other file first, then those that name them.
        site.add_hashed(compiled['index.wasm'], 'index.wasm')
        site.add_hashed(compiled['index.data'], 'index.data')
        for font, path in font_files(args.fonts, work).items():
            site.add_hashed(path, f'fonts/{font}.woff2')
        for name, path in draw_icons(args.icon_tool, args.art, work).items():
            site.add_hashed(path, 'icons/' + name)
        css = os.path.join(work, 'pages.css')
        write_text(css, site.rename_in(read_text(os.path.join(args.page, 'pages.css'))))
        site.add_hashed(css, 'pages.css')
        site.add_hashed(compiled['index.js'], 'index.js')

        shutil.copyfile(args.font_licence, os.path.join(args.out, 'fonts', 'Quicksand-LICENSE.txt'))
        page = read_text(compiled['index.html'])
        files = {plain: hashed for plain, hashed in site.names.items() if plain in ('index.wasm', 'index.data')}
        if '/*files*/{}' not in page:
            fail('the compiled index.html has no /*files*/ list to fill in')
        # The list maps plain names to hashed ones: it goes in after the page's own names were renamed.
        write_text(os.path.join(args.out, 'index.html'), site.rename_in(page).replace('/*files*/{}', json.dumps(files)))
        for name in ('privacy.html', 'terms.html'):
            site.add_text(name, read_text(os.path.join(args.page, name)))
        site.add_text('manifest.webmanifest', manifest(site))

    # The service worker keeps every file of the build; its build name is the hash of all of them.
    kept = ['./', 'index.html', 'privacy.html', 'terms.html', 'manifest.webmanifest', 'fonts/Quicksand-LICENSE.txt']
    kept += sorted(site.names.values())
    build = hashlib.sha256()
    for name in kept[1:]:
        with open(os.path.join(args.out, name), 'rb') as f:
            build.update(name.encode() + b'\0' + f.read())
    worker = read_text(os.path.join(args.page, 'sw.js'))
    worker = worker.replace("'@BUILD@'", json.dumps(build.hexdigest()[:12])).replace('@FILES@', json.dumps(kept))
    write_text(os.path.join(args.out, 'sw.js'), worker)

    compress(args.out)
    total = 0
    for root, _, names in os.walk(args.out):
        for name in names:
            if not name.endswith(('.br', '.gz')):
                path = os.path.join(root, name)
                total += os.path.getsize(path + '.br') if os.path.exists(path + '.br') else os.path.getsize(path)
    print(f'site.py: {args.out} holds build {build.hexdigest()[:12]}, {total / 1e6:.2f} MB with brotli')


if __name__ == '__main__':
    main()
