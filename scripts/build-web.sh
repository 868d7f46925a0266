#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, timber-haul.js, timber-haul.wasm
# and timber-haul.data, served by any static server (python3 -m http.server -d build-web).
#
# Toolchain: Debian's emscripten. The libraries (SDL2, SDL2_mixer, Bullet, Dear ImGui) are
# built once from Debian's source packages into build-web/deps/ and kept there; the
# header-only libraries (nlohmann-json, spdlog, fmt, glm, stb) are copied from their Debian
# packages. The source packages come through an apt configuration of the build's own
# (build-web/deps/apt/); the machine's apt sources are only read, never changed.
#
#   bash scripts/build-web.sh            build (installs what is missing)
#   bash scripts/build-web.sh --serve    build, then serve on http://localhost:8080/
#   bash scripts/build-web.sh --deps     only the toolchain and the libraries
#   WEB_BUILD_DIR=DIR                    build somewhere else than build-web/
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${WEB_BUILD_DIR:-$ROOT/build-web}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
DEPS=$OUT/deps
PREFIX=$DEPS/prefix
JOBS=$(nproc)
serve=0 deps_only=0
case "${1:-}" in
--serve) serve=1 ;;
--deps) deps_only=1 ;;
"") ;;
*) echo "usage: bash scripts/build-web.sh [--serve | --deps]" >&2; exit 2 ;;
esac

step() { echo "== build-web: $1 ($(date -u +%H:%M:%S))"; }

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# --- toolchain -----------------------------------------------------------------------
# emscripten's JavaScript tools need the modules Debian's node packages install, and its
# cache is shipped frozen: a writable copy of it lives in the build tree.
toolchain() {
    install_missing emscripten dpkg-dev cmake ninja-build python3 \
        nlohmann-json3-dev libspdlog-dev libfmt-dev libglm-dev libstb-dev fonts-dejavu-core
    export NODE_PATH=/usr/share/nodejs
    local shipped=/usr/share/emscripten/cache
    if [ ! -f "$DEPS/emcache.stamp" ]; then
        step "writable copy of emscripten's cache"
        rm -rf "$DEPS/emcache"
        mkdir -p "$DEPS"
        cp -a "$shipped" "$DEPS/emcache"
        touch "$DEPS/emcache.stamp"
    fi
    export EM_CACHE=$DEPS/emcache
    export EM_FROZEN_CACHE=
}

# --- Debian source packages ----------------------------------------------------------
APT=$DEPS/apt
apt_own() {
    apt-get -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts="$APT/parts" \
        -o Dir::State="$APT/state" -o Dir::State::Lists="$APT/lists" \
        -o Dir::Cache="$APT/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

# The machine's mirror for bookworm main, read from its apt sources (deb822 or one-line).
debian_mirror() {
    local uri
    uri=$(awk '
        /^Types:/ { deb = ($0 ~ /(^|[ \t])deb([ \t]|$)/) }
        /^URIs:/ { uris = $2 }
        /^Suites:/ { if (deb && $0 ~ /[ \t]bookworm([ \t]|$)/ && !found) { print uris; found = 1 } }
        /^$/ { deb = 0 }
    ' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" && $0 ~ / bookworm / { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' /etc/apt/sources.list)
    fi
    [ -n "$uri" ] || { echo "build-web: no apt source for bookworm found in /etc/apt" >&2; exit 1; }
    echo "$uri"
}

# Unpacks a source package into $DEPS/src/NAME (once).
source_package() {
    local name=$1
    [ -d "$DEPS/src/$name" ] && return 0
    if [ ! -f "$APT/updated.stamp" ]; then
        step "apt sources of the build's own (deb-src bookworm main)"
        mkdir -p "$APT/parts" "$APT/state" "$APT/lists/partial" "$APT/cache/archives/partial"
        printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s bookworm main\n' \
            "$(debian_mirror)" > "$APT/sources.list"
        apt_own update -qq
        touch "$APT/updated.stamp"
    fi
    step "source package $name"
    local dl=$DEPS/download/$name
    rm -rf "$dl" && mkdir -p "$dl"
    (cd "$dl" && apt_own source --download-only -qq "$name")
    local dsc
    dsc=$(ls "$dl"/*.dsc | head -1)
    mkdir -p "$DEPS/src"
    rm -rf "$DEPS/src/$name.tmp"
    dpkg-source --no-check -x "$dsc" "$DEPS/src/$name.tmp" >/dev/null
    mv "$DEPS/src/$name.tmp" "$DEPS/src/$name"
}

# Compiles C/C++ files into one static library of the prefix.
compile_lib() {
    local lib=$1 compiler=$2 flags=$3
    shift 3
    local objdir=$DEPS/obj/$lib
    rm -rf "$objdir" && mkdir -p "$objdir"
    local i=0 pids=()
    for f in "$@"; do
        i=$((i + 1))
        # shellcheck disable=SC2086
        $compiler $flags -c "$f" -o "$objdir/$i-$(basename "${f%.*}").o" &
        pids+=($!)
        if [ ${#pids[@]} -ge "$JOBS" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
    done
    for p in "${pids[@]}"; do wait "$p"; done
    mkdir -p "$PREFIX/lib"
    rm -f "$PREFIX/lib/$lib"
    emar rcs "$PREFIX/lib/$lib" "$objdir"/*.o
}

dep_sdl2() {
    [ -f "$DEPS/sdl2.stamp" ] && return 0
    source_package libsdl2
    step "SDL2 (static, for the browser)"
    rm -rf "$DEPS/build/sdl2"
    emcmake cmake -S "$DEPS/src/libsdl2" -B "$DEPS/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" >/dev/null
    cmake --build "$DEPS/build/sdl2" -j "$JOBS" >/dev/null
    cmake --install "$DEPS/build/sdl2" >/dev/null
    touch "$DEPS/sdl2.stamp"
}

dep_mixer() {
    [ -f "$DEPS/mixer.stamp" ] && return 0
    source_package libsdl2-mixer
    step "SDL2_mixer (WAV only: the game makes its own clips)"
    local s=$DEPS/src/libsdl2-mixer
    compile_lib libSDL2_mixer.a emcc "-O2 -DMUSIC_WAV -I$s/include -I$s/src -I$s/src/codecs -I$PREFIX/include/SDL2" \
        "$s"/src/*.c "$s"/src/codecs/*.c
    cp "$s/include/SDL_mixer.h" "$PREFIX/include/SDL2/"
    touch "$DEPS/mixer.stamp"
}

dep_bullet() {
    [ -f "$DEPS/bullet.stamp" ] && return 0
    source_package bullet
    step "Bullet"
    local s=$DEPS/src/bullet/src
    compile_lib libBulletAll.a em++ "-O2 -w -I$s" \
        "$s/btLinearMathAll.cpp" "$s/btBulletCollisionAll.cpp" "$s/btBulletDynamicsAll.cpp"
    rm -rf "$PREFIX/include/bullet" && mkdir -p "$PREFIX/include/bullet"
    (cd "$s" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
    touch "$DEPS/bullet.stamp"
}

dep_imgui() {
    [ -f "$DEPS/imgui.stamp" ] && return 0
    source_package imgui
    step "Dear ImGui (OpenGL ES 3 and SDL2 backends)"
    local s=$DEPS/src/imgui
    compile_lib libimgui.a em++ "-O2 -w -DIMGUI_IMPL_OPENGL_ES3 -I$s -I$s/backends -I$PREFIX/include/SDL2" \
        "$s"/imgui.cpp "$s"/imgui_draw.cpp "$s"/imgui_tables.cpp "$s"/imgui_widgets.cpp "$s"/imgui_demo.cpp \
        "$s"/backends/imgui_impl_opengl3.cpp "$s"/backends/imgui_impl_sdl.cpp
    rm -rf "$PREFIX/include/imgui" && mkdir -p "$PREFIX/include/imgui"
    cp "$s"/*.h "$s"/backends/imgui_impl_opengl3*.h "$s"/backends/imgui_impl_sdl.h "$PREFIX/include/imgui/"
    touch "$DEPS/imgui.stamp"
}

# Header-only libraries: only their own folders, copied from their Debian packages.
dep_headers() {
    [ -f "$DEPS/headers.stamp" ] && return 0
    step "header-only libraries"
    local inc=$PREFIX/include
    mkdir -p "$inc/stb"
    for d in nlohmann spdlog fmt glm; do
        rm -rf "${inc:?}/$d"
        cp -a "/usr/include/$d" "$inc/$d"
    done
    cp /usr/include/stb/stb_image_write.h "$inc/stb/"
    touch "$DEPS/headers.stamp"
}

# The navigation module (Recast/Detour compiled to WebAssembly on its own), from npm into the
# build tree; the page loads it beside the game.
NAV_VERSION=0.44.0
dep_navigation() {
    local dir=$DEPS/npm
    [ -f "$dir/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm" ] && return 0
    step "navigation module (@recast-navigation/wasm $NAV_VERSION, npm)"
    mkdir -p "$dir"
    [ -f "$dir/package.json" ] || echo '{"private": true}' > "$dir/package.json"
    npm install --prefix "$dir" --no-audit --no-fund --silent "@recast-navigation/wasm@$NAV_VERSION"
}

# --- the game --------------------------------------------------------------------------
game() {
    step "the game"
    emcmake cmake -S "$ROOT" -B "$OUT/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTH_WEB_DEPS="$PREFIX" -DTH_WEB_OUT="$OUT" \
        -DTH_WEB_NAV="$DEPS/npm/node_modules/@recast-navigation/wasm" >/dev/null
    cmake --build "$OUT/cmake" -j "$JOBS"
}

t0=$(date +%s)
toolchain
dep_headers
dep_sdl2
dep_mixer
dep_bullet
dep_imgui
dep_navigation
[ $deps_only = 1 ] && { echo "build-web: libraries ready in $(( $(date +%s) - t0 )) s: $PREFIX"; exit 0; }
game
echo "build-web: done in $(( $(date +%s) - t0 )) s: $OUT/index.html"
if [ $serve = 1 ]; then
    echo "build-web: serving on http://localhost:8080/ (Ctrl+C stops)"
    exec python3 -m http.server 8080 --bind 127.0.0.1 -d "$OUT"
fi
