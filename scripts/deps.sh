# Sourced by ./run and ./test: makes sure the Debian packages the build needs are present.
TILEDUEL_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev libepoxy-dev \
libglm-dev libstb-dev libzstd-dev libfreetype-dev libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev \
libbenchmark-dev libtweeny-dev libplplot-dev plplot-driver-cairo libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth \
fonts-noto-color-emoji fonts-quicksand fonts-dejavu-core \
lintian help2man appstream desktop-file-utils man-db dpkg-dev fakeroot clang-format"

tileduel_missing_packages() {
  local missing="" p
  for p in $TILEDUEL_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

tileduel_install_deps() {
  local missing
  missing=$(tileduel_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null || {
      echo "apt-get failed to install:$missing" >&2; return 1; }
  else
    echo "Missing packages:$missing" >&2
    echo "Run as root: apt-get install -y $TILEDUEL_PACKAGES" >&2
    return 1
  fi
}

tileduel_configure() {
  local gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  # Debian's games layout, as the .deb has it (the package_checks test builds and checks the .deb).
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_BINDIR=games \
      -DCMAKE_INSTALL_DATADIR=share/games >/dev/null || return 1
  fi
}

tileduel_build() {
  tileduel_configure && cmake --build build -j"$(nproc)" "$@"
}
