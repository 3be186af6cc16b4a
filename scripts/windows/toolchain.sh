#!/usr/bin/env bash
# Builds the Windows libraries Corvanel links, from source, at the versions Debian 12 ships, with
# Debian's MinGW-w64 cross compiler, into a cache outside the repository:
#
#   $CORVANEL_WINDOWS_CACHE (default ~/.cache/corvanel-windows)/
#     sources/<package>-<version>/   unpacked sources, each with .corvanel-origin (where from, checksums)
#     libs-<hash>/prefix/            ICU, SQLite, pugixml, nlohmann-json, CLI11 (the command line's needs)
#     qt-<hash>/prefix/              Qt 6.4.2 (qtbase, qtdeclarative, qtsvg) and QtKeychain (the desktop's)
#
# <hash> covers the versions and build options, so changing either builds into a new folder. Every
# step leaves a stamp; a run that was stopped resumes at the step it was in (ninja and make resume
# inside it). Usage:
#
#   scripts/windows/toolchain.sh [libs|qt|all] [--print-prefix]
#
# `libs` is what the command line needs (about 15 minutes on 2 cores), `qt` the desktop's (an hour or
# more), `all` both (the default). --print-prefix only prints the prefix folders, building nothing.
#
# Sources: `apt-get source` through a private apt configuration (a deb-src entry for the same mirror
# as the system's, its lists and downloads inside the cache; the system's apt is not touched). Where
# the mirror does not serve a package's files, an already-filled sources/<package>-<version>/ folder
# is used; failing that, the upstream project's git repository at the release tag of Debian's version
# is exported into it, from a local git directory (CORVANEL_UPSTREAM_GIT, default /work/.mirror,
# holding <owner>+<name>/repo). Nothing else is downloaded.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

what=all
print_prefix=0
for arg in "$@"; do
  case $arg in
    libs|qt|all) what=$arg ;;
    --print-prefix) print_prefix=1 ;;
    *) echo "usage: $0 [libs|qt|all] [--print-prefix]" >&2; exit 2 ;;
  esac
done

root=${CORVANEL_WINDOWS_CACHE:-$HOME/.cache/corvanel-windows}
jobs=${CORVANEL_JOBS:-$(nproc)}
target=x86_64-w64-mingw32
mirror=${CORVANEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security_mirror=${CORVANEL_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
upstream_git=${CORVANEL_UPSTREAM_GIT:-/work/.mirror}

# Debian 12's source versions, and the upstream tag of each for the packages whose files a mirror
# may not serve (owner/name at tag).
declare -A version=(
  [icu]=72.1-3+deb12u1 [sqlite3]=3.40.1-2+deb12u2 [pugixml]=1.13-0.2 [nlohmann-json3]=3.11.2-2
  [cli11]=2.1.2+ds-1 [qt6-base]=6.4.2+dfsg-10 [qt6-declarative]=6.4.2+dfsg-1 [qt6-svg]=6.4.2-2
  [qtkeychain]=0.13.2-5 [qt6-translations]=6.4.2-1
)
declare -A upstream=(
  [qt6-declarative]=qt/qtdeclarative@v6.4.2 [qt6-svg]=qt/qtsvg@v6.4.2
  [qtkeychain]=frankosterfeld/qtkeychain@v0.13.2 [qt6-translations]=qt/qttranslations@v6.4.2
)

# Build options, part of each stage's hash.
icu_options=(--disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio)
sqlite_cflags="-O2 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_DQS=0"
qtbase_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF
  # Debian's repacked source lacks src/3rdparty/wintab; the app takes no tablet input.
  -DFEATURE_tabletevent=OFF
  # Not used by the app: SQL drivers, printing, D-Bus, Vulkan, ICU inside Qt (the core uses ICU itself).
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF -DINPUT_openssl=no
)
qtmodule_options=(
  -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  # The app draws its own controls on the Basic style: the other styles, particles and the QML
  # debugger are left out.
  -DFEATURE_quickcontrols2_fusion=OFF -DFEATURE_quickcontrols2_imagine=OFF
  -DFEATURE_quickcontrols2_universal=OFF -DFEATURE_quickcontrols2_windows=OFF
  -DFEATURE_quickcontrols2_macos=OFF -DFEATURE_quickcontrols2_material=OFF -DFEATURE_quick_particles=OFF
  -DFEATURE_qml_debug=OFF -DFEATURE_quick_designer=OFF
)
keychain_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_WITH_QT6=ON -DBUILD_TRANSLATIONS=OFF
                  -DBUILD_TEST_APPLICATION=OFF -DBUILD_SHARED_LIBS=ON)

mingw_version() { "$target-g++-posix" -dumpfullversion 2>/dev/null || echo none; }
hash_of() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }

libs_recipe=("mingw $(mingw_version)" "icu ${version[icu]}" "sqlite3 ${version[sqlite3]}"
  "pugixml ${version[pugixml]}" "nlohmann-json3 ${version[nlohmann-json3]}" "cli11 ${version[cli11]}"
  "icu ${icu_options[*]}" "sqlite $sqlite_cflags" "toolchain $(cat "$here/mingw-w64-x86_64.cmake")")
qt_recipe=("mingw $(mingw_version)" "qt6-base ${version[qt6-base]}" "qt6-declarative ${version[qt6-declarative]}"
  "qt6-svg ${version[qt6-svg]}" "qtkeychain ${version[qtkeychain]}" "qtbase ${qtbase_options[*]}"
  "modules ${qtmodule_options[*]}" "keychain ${keychain_options[*]}"
  "host $(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo none)"
  "toolchain $(cat "$here/mingw-w64-x86_64.cmake")")
libs_dir=$root/libs-$(hash_of "${libs_recipe[@]}")
qt_dir=$root/qt-$(hash_of "${qt_recipe[@]}")

if [ "$print_prefix" = 1 ]; then
  echo "libs $libs_dir/prefix"
  echo "qt $qt_dir/prefix"
  exit 0
fi

say() { printf '%s toolchain: %s\n' "$(date +%H:%M:%S)" "$*"; }

install_packages() {
  local wanted=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                cmake ninja-build make dpkg-dev tcl xz-utils git)
  if [ "$what" != libs ]; then
    # Debian's host Qt of the same version provides moc, rcc, qmlcachegen, qsb and the other tools.
    wanted+=(qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
             qt6-shadertools-dev qt6-svg-dev qt6-l10n-tools)
  fi
  local missing=() pkg
  for pkg in "${wanted[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return
  say "installing ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
}

# The private apt configuration: Debian's source indexes in the cache, nothing of the system's changed.
apt_private() {
  local dir=$root/apt
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/etc/sources.list.d"
  cat >"$dir/etc/sources.list" <<EOF
deb-src $mirror bookworm main
deb-src $mirror bookworm-updates main
deb-src $security_mirror bookworm-security main
EOF
  apt_opts=(-o "Dir::Etc::SourceList=$dir/etc/sources.list" -o "Dir::Etc::SourceParts=$dir/etc/sources.list.d"
            -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -o Debug::NoLocking=1)
  if [ ! -f "$dir/.updated" ]; then
    apt-get "${apt_opts[@]}" update -qq >/dev/null 2>&1 && touch "$dir/.updated" || return 1
  fi
}

# Fills sources/<package>-<version>/ once; prints where the source came from.
fetch_source() {
  local pkg=$1 ver=${version[$1]}
  local dir=$root/sources/$pkg-$ver
  if [ -f "$dir/.corvanel-origin" ]; then
    say "$pkg $ver: source folder already filled ($(head -1 "$dir/.corvanel-origin"))"
    return
  fi
  mkdir -p "$root/sources"
  local work=$root/sources/.work-$pkg
  rm -rf "$work" "$dir"
  mkdir -p "$work"
  if apt_private && (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "$pkg=$ver" >/dev/null 2>&1); then
    dpkg-source --no-check -x "$work"/*.dsc "$work/tree" >/dev/null
    {
      echo "Debian source package $pkg $ver (apt-get source, $mirror)"
      (cd "$work" && sha256sum -- *.dsc *.tar.* 2>/dev/null)
    } >"$work/tree/.corvanel-origin"
    mv "$work/tree" "$dir"
    rm -rf "$work"
    say "$pkg $ver: from apt-get source"
    return
  fi
  local spec=${upstream[$pkg]:-}
  if [ -z "$spec" ]; then
    echo "toolchain: the source of $pkg $ver could not be fetched with apt-get source, and no upstream" >&2
    echo "toolchain: repository is known for it; fill $dir by hand." >&2
    exit 1
  fi
  local project=${spec%@*} tag=${spec#*@}
  local git_dir=$upstream_git/${project/\//+}/repo
  if ! git -C "$git_dir" rev-parse -q --verify "refs/tags/$tag^{commit}" >/dev/null 2>&1; then
    echo "toolchain: the mirror does not serve the files of $pkg $ver, and $git_dir has no tag $tag." >&2
    echo "toolchain: put a clone of https://github.com/$project there (CORVANEL_UPSTREAM_GIT names the" >&2
    echo "toolchain: folder), or fill $dir with the source of $project at $tag." >&2
    exit 1
  fi
  mkdir -p "$work/tree"
  git -C "$git_dir" archive --format=tar "$tag" >"$work/source.tar"
  tar -xf "$work/source.tar" -C "$work/tree"
  {
    echo "upstream git https://github.com/$project tag $tag (Debian's $pkg $ver: the mirror does not serve its files)"
    echo "commit $(git -C "$git_dir" rev-parse "$tag^{commit}")"
    echo "git archive sha256 $(sha256sum <"$work/source.tar" | cut -d' ' -f1)"
  } >"$work/tree/.corvanel-origin"
  mv "$work/tree" "$dir"
  rm -rf "$work"
  say "$pkg $ver: from upstream git $project at $tag"
}

source_dir() { echo "$root/sources/$1-${version[$1]}"; }

# Runs one build step once: step NAME DIR COMMAND... (output in DIR/logs/NAME.log).
step() {
  local name=$1 dir=$2
  shift 2
  [ -f "$dir/stamps/$name" ] && return
  mkdir -p "$dir/stamps" "$dir/logs"
  say "$name ... (log: $dir/logs/$name.log)"
  local started=$SECONDS
  if ! "$@" >"$dir/logs/$name.log" 2>&1; then
    tail -30 "$dir/logs/$name.log" >&2
    echo "toolchain: $name failed; see $dir/logs/$name.log. Run again to resume." >&2
    exit 1
  fi
  touch "$dir/stamps/$name"
  say "$name done in $((SECONDS - started)) s"
}

cmake_cross() { # cmake_cross SOURCE BUILD PREFIX [ARGS...]: configure, build and install with MinGW
  local src=$1 build=$2 prefix=$3
  shift 3
  CORVANEL_WINDOWS_PREFIXES="$prefix" cmake -G Ninja -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$libs_dir/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCORVANEL_WINDOWS_PREFIXES="$prefix" "$@"
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

icu_host() {
  mkdir -p "$libs_dir/build/icu-host"
  cd "$libs_dir/build/icu-host"
  "$(source_dir icu)/source/configure" "${icu_options[@]}"
  make -j "$jobs"
}
icu_windows() {
  mkdir -p "$libs_dir/build/icu-windows"
  cd "$libs_dir/build/icu-windows"
  "$(source_dir icu)/source/configure" --host=$target --with-cross-build="$libs_dir/build/icu-host" \
    --prefix="$libs_dir/prefix" --disable-tools "${icu_options[@]}" \
    CC=$target-gcc-posix CXX=$target-g++-posix
  make -j "$jobs"
  make install
}
# SQLite's build generates its one-file source (sqlite3.c) with host tools, which its cross build
# would compile for Windows: generate it natively, then compile that file with MinGW.
sqlite_windows() {
  mkdir -p "$libs_dir/build/sqlite-host" "$libs_dir/build/sqlite" "$libs_dir/prefix/lib" "$libs_dir/prefix/include"
  cd "$libs_dir/build/sqlite-host"
  "$(source_dir sqlite3)/configure" --disable-tcl --disable-readline --disable-editline
  make -j "$jobs" sqlite3.c sqlite3.h
  cd "$libs_dir/build/sqlite"
  # shellcheck disable=SC2086
  $target-gcc-posix $sqlite_cflags -DSQLITE_OS_WIN=1 -DSQLITE_THREADSAFE=1 -c ../sqlite-host/sqlite3.c -o sqlite3.o
  $target-gcc-ar-posix rcs libsqlite3.a sqlite3.o
  cp libsqlite3.a "$libs_dir/prefix/lib/"
  cp ../sqlite-host/sqlite3.h "$(source_dir sqlite3)/src/sqlite3ext.h" "$libs_dir/prefix/include/"
}

build_libs() {
  for pkg in icu sqlite3 pugixml nlohmann-json3 cli11; do fetch_source "$pkg"; done
  mkdir -p "$libs_dir"
  cp "$here/mingw-w64-x86_64.cmake" "$libs_dir/"
  printf '%s\n' "${libs_recipe[@]}" >"$libs_dir/recipe.txt"
  step icu-host "$libs_dir" icu_host
  step icu-windows "$libs_dir" icu_windows
  step sqlite "$libs_dir" sqlite_windows
  step pugixml "$libs_dir" cmake_cross "$(source_dir pugixml)" "$libs_dir/build/pugixml" "$libs_dir/prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
  step nlohmann-json "$libs_dir" cmake_cross "$(source_dir nlohmann-json3)" "$libs_dir/build/json" \
    "$libs_dir/prefix" -DJSON_BuildTests=OFF -DJSON_Install=ON
  step cli11 "$libs_dir" cmake_cross "$(source_dir cli11)" "$libs_dir/build/cli11" "$libs_dir/prefix" \
    -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF -DCLI11_PRECOMPILED=OFF
  for pkg in icu sqlite3 pugixml nlohmann-json3 cli11; do
    cat "$(source_dir "$pkg")/.corvanel-origin"
  done >"$libs_dir/sources.txt"
  say "libraries ready in $libs_dir/prefix ($(du -sh "$libs_dir" | cut -f1) with the build folders)"
}

qt_module() { # qt_module NAME SOURCE [ARGS...]: a Qt module (or Qt-based library) on the cross-built qtbase
  local name=$1 src=$2
  shift 2
  cmake -G Ninja -S "$src" -B "$qt_dir/build/$name" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_dir/prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$qt_dir/prefix" "$@"
  cmake --build "$qt_dir/build/$name" -j "$jobs"
  cmake --install "$qt_dir/build/$name"
}
qtbase_windows() {
  cmake -G Ninja -S "$(source_dir qt6-base)" -B "$qt_dir/build/qtbase" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_dir/mingw-w64-x86_64.cmake" -DCORVANEL_WINDOWS_PREFIXES="$qt_dir/prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt_dir/prefix" "${qtbase_options[@]}"
  cmake --build "$qt_dir/build/qtbase" -j "$jobs"
  cmake --install "$qt_dir/build/qtbase"
}

# Qt's own texts (dialogs, context menus of text fields) as the app loads them: qt_<language>.qm,
# here the qtbase and qtdeclarative catalogs of each language in one, made with Debian's lrelease.
qt_translations() {
  local src=$(source_dir qt6-translations)/translations out=$qt_dir/prefix/translations ts lang
  mkdir -p "$out"
  for ts in "$src"/qtbase_*.ts; do
    lang=${ts##*/qtbase_}
    lang=${lang%.ts}
    local inputs=("$ts")
    [ -f "$src/qtdeclarative_$lang.ts" ] && inputs+=("$src/qtdeclarative_$lang.ts")
    /usr/lib/qt6/bin/lrelease -silent "${inputs[@]}" -qm "$out/qt_$lang.qm"
  done
}

build_qt() {
  for pkg in qt6-base qt6-declarative qt6-svg qtkeychain qt6-translations; do fetch_source "$pkg"; done
  mkdir -p "$qt_dir"
  cp "$here/mingw-w64-x86_64.cmake" "$qt_dir/"
  printf '%s\n' "${qt_recipe[@]}" >"$qt_dir/recipe.txt"
  step qtbase "$qt_dir" qtbase_windows
  step qtsvg "$qt_dir" qt_module qtsvg "$(source_dir qt6-svg)" "${qtmodule_options[@]}"
  step qtdeclarative "$qt_dir" qt_module qtdeclarative "$(source_dir qt6-declarative)" "${qtmodule_options[@]}"
  step qtkeychain "$qt_dir" qt_module qtkeychain "$(source_dir qtkeychain)" "${keychain_options[@]}"
  step translations "$qt_dir" qt_translations
  for pkg in qt6-base qt6-declarative qt6-svg qtkeychain qt6-translations; do
    cat "$(source_dir "$pkg")/.corvanel-origin"
  done >"$qt_dir/sources.txt"
  say "Qt ready in $qt_dir/prefix ($(du -sh "$qt_dir" | cut -f1) with the build folders)"
}

install_packages
started=$SECONDS
case $what in
  libs) build_libs ;;
  qt) build_qt ;;
  all) build_libs; build_qt ;;
esac
say "finished in $((SECONDS - started)) s"
