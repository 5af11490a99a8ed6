# Sourced by ./run --web and ./test: the browser build in build-web/ (emscripten from Debian, SQLite's
# amalgamation made from Debian's source package), its web site in build-web/site (brotli, woff2 and the
# desktop build's icon tool) and what the browser test needs (Chromium, Node, puppeteer-core from npm).
TILEDUEL_WEB_PACKAGES="emscripten binaryen tcl dpkg-dev xz-utils fonts-quicksand brotli woff2 python3 python3-fonttools"
TILEDUEL_BROWSER_PACKAGES="chromium fonts-noto-color-emoji"
TILEDUEL_WEB_DIR="build-web"
TILEDUEL_SQLITE_DIR="$TILEDUEL_WEB_DIR/_deps/sqlite"

tileduel_missing_of() {
  local missing="" p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

# Debian's source archive for `apt-get source`, next to the binary one the machine already has.
tileduel_add_source_archive() {
  grep -rqs "^Types:.*deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  cat > /etc/apt/sources.list.d/tileduel-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt-get update -qq
}

tileduel_install_packages() {
  local missing
  missing=$(tileduel_missing_of "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing" >&2
    echo "Run as root: apt-get install -y$missing" >&2
    return 1
  fi
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null || {
    echo "apt-get failed to install:$missing" >&2; return 1; }
}

tileduel_web_install_deps() {
  tileduel_install_packages $TILEDUEL_WEB_PACKAGES
}

# sqlite3.c and sqlite3.h, made once from Debian's source package of the system's SQLite.
tileduel_sqlite_amalgamation() {
  [ -f "$TILEDUEL_SQLITE_DIR/sqlite3.c" ] && [ -f "$TILEDUEL_SQLITE_DIR/sqlite3.h" ] && return 0
  local work
  work="$TILEDUEL_WEB_DIR/_deps/sqlite-source"
  rm -rf "$work" && mkdir -p "$work" "$TILEDUEL_SQLITE_DIR"
  if [ "$(id -u)" -eq 0 ]; then tileduel_add_source_archive || return 1; fi
  echo "Making SQLite's amalgamation from Debian's source package"
  (cd "$work" && apt-get source -qq sqlite3 >/dev/null 2>&1) || {
    echo "apt-get source sqlite3 failed: the web build needs Debian's deb-src archive" >&2; return 1; }
  local tree
  tree=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'sqlite3-*' | head -n 1)
  [ -n "$tree" ] || { echo "no sqlite3 source tree in $work" >&2; return 1; }
  (mkdir -p "$tree/bld" && cd "$tree/bld" && ../configure --disable-tcl >/dev/null 2>&1 && make sqlite3.c >/dev/null 2>&1) || {
    echo "making sqlite3.c failed (see $tree/bld)" >&2; return 1; }
  cp "$tree/bld/sqlite3.c" "$tree/bld/sqlite3.h" "$TILEDUEL_SQLITE_DIR/" && rm -rf "$work"
}

tileduel_web_build() {
  tileduel_web_install_deps && tileduel_sqlite_amalgamation || return 1
  export NODE_PATH=/usr/share/nodejs
  if [ ! -f "$TILEDUEL_WEB_DIR/CMakeCache.txt" ]; then
    local gen=()
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    emcmake cmake -S . -B "$TILEDUEL_WEB_DIR" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DTILEDUEL_SQLITE_DIR="$PWD/$TILEDUEL_SQLITE_DIR" >/dev/null || return 1
  fi
  cmake --build "$TILEDUEL_WEB_DIR" -j"$(nproc)" "$@"
}

# The deployable site in build-web/site (src/app/web/site.py): hashed names, WOFF2 fonts, the icons drawn by
# the desktop build's icon tool, the manifest, the service worker, brotli and gzip copies.
TILEDUEL_SITE_DIR="$TILEDUEL_WEB_DIR/site"
tileduel_web_site() {
  tileduel_build --target tileduel-icon >/dev/null || { echo "the icon tool did not build" >&2; return 1; }
  /usr/bin/python3 src/app/web/site.py --build "$TILEDUEL_WEB_DIR" --page src/app/web --icon-tool build/tileduel-icon \
    --art assets/tile_art.json --fonts /usr/share/fonts/truetype/quicksand \
    --font-licence /usr/share/doc/fonts-quicksand/copyright --out "$TILEDUEL_SITE_DIR"
}

# Serves the site on 127.0.0.1 (src/app/web/serve.py: precompressed files, cache headers) until stopped.
tileduel_web_serve() {
  local port="${TILEDUEL_WEB_PORT:-8080}"
  echo "(open it in a browser; a phone-sized window plays best; Ctrl+C stops)"
  exec python3 src/app/web/serve.py "$TILEDUEL_SITE_DIR" --port "$port"
}

# Copies the deployable files, and nothing else, to a folder of the caller's (docs/web.md tells how to host them).
tileduel_web_dist() {
  local dest="$1"
  [ -n "$dest" ] || { echo "--dist needs a folder" >&2; return 1; }
  mkdir -p "$dest" && cp -R "$TILEDUEL_SITE_DIR"/. "$dest"/ && echo "The web site is in $dest"
}

# Chromium and Node for the browser test, and puppeteer-core in tests/web/node_modules.
tileduel_browser_test_deps() {
  tileduel_install_packages $TILEDUEL_BROWSER_PACKAGES || return 1
  command -v node >/dev/null 2>&1 || tileduel_install_packages nodejs || return 1
  command -v npm >/dev/null 2>&1 || tileduel_install_packages npm || return 1
  [ -d tests/web/node_modules/puppeteer-core ] && return 0
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || {
    echo "npm could not install puppeteer-core for the browser test" >&2; return 1; }
}

# The web build with its compiler output kept in build-web/build.log, shown when it fails.
tileduel_web_build_quietly() {
  mkdir -p "$TILEDUEL_WEB_DIR"
  local started=$SECONDS
  if ! { tileduel_web_build && tileduel_web_site; } > "$TILEDUEL_WEB_DIR/build.log" 2>&1; then
    tail -n 40 "$TILEDUEL_WEB_DIR/build.log" >&2
    echo "The web build failed (the whole log is $TILEDUEL_WEB_DIR/build.log)" >&2
    return 1
  fi
  echo "Web build ready in $((SECONDS - started)) s: $TILEDUEL_SITE_DIR/ ($(tail -n 1 "$TILEDUEL_WEB_DIR/build.log" | sed 's/^site.py: //'))"
}

# What ./test needs for the browser test: the web build, Chromium, Node and puppeteer-core. Without root
# and without them, the browser test is left out with a line saying so.
tileduel_web_for_tests() {
  if [ "$(id -u)" -ne 0 ] && [ -n "$(tileduel_missing_of $TILEDUEL_WEB_PACKAGES $TILEDUEL_BROWSER_PACKAGES)" ]; then
    echo "The browser test is left out: install$(tileduel_missing_of $TILEDUEL_WEB_PACKAGES $TILEDUEL_BROWSER_PACKAGES) (as root: ./test does)"
    return 0
  fi
  tileduel_browser_test_deps && tileduel_web_build_quietly
}
