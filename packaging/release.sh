#!/usr/bin/env bash
# Builds the release files of the committed tree (HEAD) into dist/:
#   modpow-sheet_VERSION_amd64.deb, modpow-sheet_VERSION_arm64.deb,
#   modpow-sheet-VERSION-linux-x86_64.tar.gz,
#   modpow-sheet-VERSION-linux-aarch64.tar.gz,
#   modpow-sheet-VERSION-windows-x86_64.zip,
#   modpow-sheet-VERSION-web.html (the page for any web browser),
#   modpow-sheet-VERSION-web-site.zip (the page as an app for a web site),
#   and SHA256SUMS over them.
# The same commit gives the same bytes wherever and whenever it is built
# with the same toolchain (Debian 12's packages): every time stamp is the
# commit's own, build paths are mapped away, and archive members are
# sorted with fixed owners and modes.
# Needs cmake, g++, g++-aarch64-linux-gnu, g++-mingw-w64-x86-64-posix,
# emscripten, rsvg-convert, dpkg-deb, python3 and git, and the npm packages (npm ci), whose
# esbuild bundles and terser minifies the web page's scripts: those of this
# tree, or of the folder that MODPOW_NODE_MODULES names.
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: note: uncommitted changes are not part of the release; it is built from HEAD" >&2
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022
jobs=$(nproc 2>/dev/null || echo 2)

node_modules=${MODPOW_NODE_MODULES:-$top/node_modules}
for package in esbuild terser qrcode-generator; do
  if [ ! -d "$node_modules/$package" ]; then
    echo "release.sh: no $package in $node_modules: run npm ci, or name the npm packages' folder in MODPOW_NODE_MODULES" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir "$src"
git archive --format=tar HEAD | tar -x -C "$src"

# One version, read from the tree that is built: project() in CMakeLists.txt.
# The man page and the Debian changelog must name the same one.
version=$(sed -n 's/^project(modpow-sheet VERSION \([0-9][0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
man_version=$(sed -n 's/^\.TH .*"modpow-sheet \([^"]*\)".*/\1/p' "$src/doc/modpow-sheet.1")
changelog_version=$(sed -n '1s/^modpow-sheet (\([^)]*\)).*/\1/p' "$src/packaging/debian/changelog")
if [ "$man_version" != "$version" ] || [ "$changelog_version" != "$version" ]; then
  echo "release.sh: the version is $version in CMakeLists.txt, but $man_version in the man page" \
    "and $changelog_version in the Debian changelog" >&2
  exit 1
fi

# build NAME [CMAKE ARGS...]: a static release build in $work/build-NAME.
# The web page is configured through emcmake, which names emscripten's
# toolchain file.
build() {
  local name=$1 configure=()
  shift
  [ "$name" = web ] && configure=(emcmake)
  echo "== build $name"
  "${configure[@]}" cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DMODPOW_BUILD_TESTS=OFF \
    -DMODPOW_STATIC=ON -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$work=." "$@" >/dev/null
  cmake --build "$work/build-$name" -j "$jobs" >/dev/null
}

# stage NAME STRIP: the build installed under /usr into $work/stage-NAME,
# stripped of its symbols and of the compiler's notes.
stage() {
  DESTDIR=$work/stage-$1 cmake --install "$work/build-$1" --prefix /usr >/dev/null
  "$2" --strip-all --remove-section=.comment --remove-section=.note "$work/stage-$1/usr/bin/modpow-sheet"
}

# Fixed modes and the commit's time on every file, so that archives depend
# on the contents alone.
normalise() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -perm /111 -exec chmod 0755 {} +
  find "$1" -type f ! -perm /111 -exec chmod 0644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# built_using COMPILER: the Debian source packages, with their exact
# versions, of the static libraries that the compiler links into the
# program (the C library, libstdc++ and libgcc), as Debian's Built-Using
# field names them.
built_using() {
  local lib file pkg sources=()
  for lib in libc.a libstdc++.a libgcc.a libgcc_eh.a; do
    file=$(realpath "$("$1" -print-file-name="$lib")")
    # All of dpkg's answer is read: a reader that stops early would kill
    # it with SIGPIPE, which pipefail reports as a failure.
    pkg=$(dpkg -S "$file" | sed -n '1s/:.*//p')
    sources+=("$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$pkg")")
  done
  printf '%s\n' "${sources[@]}" | sort -u | paste -sd, | sed 's/,/, /g'
}

# deb NAME ARCH COMPILER: a Debian package from the staged tree.
deb() {
  local root=$work/stage-$1 arch=$2
  local doc=$root/usr/share/doc/modpow-sheet
  # The machine-readable copyright file takes the licence's place; the
  # notices of the libraries linked in stay.
  rm "$doc/LICENSE"
  cp "$src/packaging/debian/copyright" "$doc/copyright"
  sed -i 's/](LICENSE)/](copyright)/' "$doc/README.md"
  gzip -9n <"$src/packaging/debian/changelog" >"$doc/changelog.gz"
  gzip -9n "$root/usr/share/man/man1/modpow-sheet.1"
  mkdir -p "$root/usr/share/lintian/overrides"
  cp "$src/packaging/debian/lintian-overrides" "$root/usr/share/lintian/overrides/modpow-sheet"
  mkdir -p "$root/DEBIAN"
  local size
  size=$(du -sk --apparent-size "$root/usr" | cut -f1)
  sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@BUILT_USING@/$(built_using "$3")/" "$src/packaging/debian/control.in" >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums)
  normalise "$root"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$top/dist/modpow-sheet_${version}_${arch}.deb" >/dev/null
}

# tarball NAME PLATFORM: the staged program, man page, README with the
# user's pages and their pictures in doc/ (where its links find them),
# LICENSE and NOTICES.
tarball() {
  local base=modpow-sheet-$version-$2
  local dir=$work/tar-$2/$base root=$work/stage-$1/usr
  mkdir -p "$dir"
  cp "$root/bin/modpow-sheet" "$root/share/man/man1/modpow-sheet.1" "$dir/"
  # The README, LICENSE, NOTICES and the user's pages as installed.
  cp -r "$root/share/doc/modpow-sheet/." "$dir/"
  normalise "$dir"
  tar -C "$work/tar-$2" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" -cf - "$base" | gzip -9n >"$top/dist/$base.tar.gz"
}

# crlf FILE: the file with CR LF line ends, as Windows programs read text.
crlf() {
  sed 's/$/\r/' "$1"
}

# windows_zip: the executable, and README.txt, the user's pages
# (browser.txt, key-wait.txt), LICENSE.txt and NOTICES.txt with CR LF line
# ends.
windows_zip() {
  local base=modpow-sheet-$version-windows-x86_64
  local dir=$work/zip/$base
  mkdir -p "$dir"
  cp "$work/build-windows/modpow-sheet.exe" "$dir/"
  x86_64-w64-mingw32-strip --strip-all "$dir/modpow-sheet.exe"
  sed "s/VERSION/$version/" "$src/packaging/windows/README.txt" | crlf /dev/stdin >"$dir/README.txt"
  crlf "$src/doc/browser.md" >"$dir/browser.txt"
  crlf "$src/doc/key-wait.md" >"$dir/key-wait.txt"
  crlf "$src/LICENSE" >"$dir/LICENSE.txt"
  crlf "$src/packaging/NOTICES" >"$dir/NOTICES.txt"
  normalise "$dir"
  python3 "$src/packaging/zip_folder.py" "$work/zip" "$base" "$top/dist/$base.zip"
}

# site_zip: the site folder of the web build (index.html, its manifest, its
# service worker and its icons), to be put on a web site as it is.
site_zip() {
  local base=modpow-sheet-$version-web-site
  local dir=$work/site/$base
  [ -f "$work/build-web/site/sw.js" ] || { echo "no site folder: is rsvg-convert (librsvg2-bin) installed?" >&2; exit 1; }
  mkdir -p "$work/site"
  cp -r "$work/build-web/site" "$dir"
  normalise "$dir"
  python3 "$src/packaging/zip_folder.py" "$work/site" "$base" "$top/dist/$base.zip"
}

rm -rf dist
mkdir dist
build linux-x86_64
build linux-aarch64 -DCMAKE_TOOLCHAIN_FILE="$src/cmake/aarch64-linux-gnu.cmake"
build windows -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake"
build web -DMODPOW_NODE_MODULES="$node_modules"
echo "== package"
stage linux-x86_64 strip
stage linux-aarch64 aarch64-linux-gnu-strip
tarball linux-x86_64 linux-x86_64
tarball linux-aarch64 linux-aarch64
deb linux-x86_64 amd64 g++
deb linux-aarch64 arm64 aarch64-linux-gnu-g++
windows_zip
cp "$work/build-web/modpow-sheet.html" "dist/modpow-sheet-$version-web.html"
site_zip
(cd dist && sha256sum -- *.deb *.tar.gz *.zip *.html >SHA256SUMS)
echo "release files of $(git rev-parse --short HEAD) in dist/:"
ls -l dist
