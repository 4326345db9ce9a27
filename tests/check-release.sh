#!/usr/bin/env bash
# Builds the release files twice, from two clones of HEAD at different
# paths, and checks that they are the same bytes; then checks what they
# hold: checksums, lintian, the packages' contents and fields, the
# program installed from the .deb working a sheet, the archives' folders,
# the Windows program from the zip working a sheet under Wine with its
# version resource, and the web page and the site folder passing the
# browser tests.  Tools that are missing skip their checks, saying so.
#   check-release.sh [WINEPREFIX]
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
wineprefix=${1:-}
version=$(sed -n 's/^project(modpow-sheet VERSION \([0-9][0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Two clones at paths of different lengths, built one after the other.
a=$work/a/modpow-sheet
b=$work/second-clone/somewhat/deeper/modpow-sheet
# The second has an uncommitted version bump, which must change nothing:
# the release is built from HEAD, names and version resource alike.
for clone in "$a" "$b"; do
  git clone -q "$top" "$clone"
  if [ "$clone" = "$b" ]; then
    sed -i 's/^project(modpow-sheet VERSION [0-9.]*/project(modpow-sheet VERSION 9.9.9/' "$clone/CMakeLists.txt"
    git -C "$clone" diff --quiet && { echo "FAIL: the version bump did not apply" >&2; exit 1; }
  fi
  # A clone has no npm packages of its own: it uses this tree's.
  MODPOW_NODE_MODULES=$top/node_modules bash "$clone/packaging/release.sh" >"$clone.log" 2>&1 ||
    { cat "$clone.log" >&2; exit 1; }
done
names=$(cd "$a/dist" && ls)
[ "$names" = "$(cd "$b/dist" && ls)" ] || fail "the two builds made different files"
# The checksums last, so that the first file named is a release file.
for f in $(grep -v '^SHA256SUMS$' <<<"$names") SHA256SUMS; do
  if ! cmp -s "$a/dist/$f" "$b/dist/$f"; then
    fail "not reproducible: $f differs between the two builds (first difference: $(cmp "$a/dist/$f" "$b/dist/$f" || true))"
    break
  fi
done
[ "$failures" -eq 0 ] && pass "two builds at different paths give the same bytes"

dist=$a/dist
expected="SHA256SUMS
modpow-sheet-$version-linux-aarch64.tar.gz
modpow-sheet-$version-linux-x86_64.tar.gz
modpow-sheet-$version-web-site.zip
modpow-sheet-$version-web.html
modpow-sheet-$version-windows-x86_64.zip
modpow-sheet_${version}_amd64.deb
modpow-sheet_${version}_arm64.deb"
[ "$names" = "$expected" ] || fail "release files are: $names"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && pass "SHA256SUMS" || fail "sha256sum -c"

# The sheet for 3 5 7 as a run on a pipe writes it.
sheet() {
  printf 'Please enter your number: Please enter your power (up to 255): Please enter your mod: '
  printf 'Your power in binary is: 00000101\n\n3 (mod 7) = 3\n3^2 (mod 7) = 2\n2^2 (mod 7) = 4\n'
  printf '4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n'
  printf '\n=3*4* (mod 7)\n=5* (mod 7)\n\nQuenby Tallowmere\nWexholm Grammar School\n\n'
  printf 'Press any key to exit...'
}
sheet >"$work/sheet.txt"
works_a_sheet() { # WHAT COMMAND...: runs it in a new session with 3 5 7 on a pipe
  local what=$1
  shift
  if echo "3 5 7" | setsid "$@" >"$work/out.txt" 2>"$work/err.txt" &&
    cmp -s "$work/out.txt" "$work/expected.txt" && [ ! -s "$work/err.txt" ]; then
    pass "$what works a sheet"
  else
    fail "$what does not work the sheet for 3 5 7"
  fi
}

for arch in amd64 arm64; do
  deb=$dist/modpow-sheet_${version}_$arch.deb
  if command -v lintian >/dev/null; then
    out=$(lintian --pedantic --display-info "$deb" 2>&1 | grep -v 'running with root privileges' || true)
    [ -z "$out" ] && pass "lintian $arch: clean" || fail "lintian $arch: $out"
  else
    echo "skipped: lintian is not installed"
  fi
  contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$')
  want="./usr/bin/modpow-sheet
./usr/share/doc/modpow-sheet/NOTICES
./usr/share/doc/modpow-sheet/README.md
./usr/share/doc/modpow-sheet/changelog.gz
./usr/share/doc/modpow-sheet/copyright
./usr/share/doc/modpow-sheet/doc/browser.md
./usr/share/doc/modpow-sheet/doc/images/console.png
./usr/share/doc/modpow-sheet/doc/images/page-phone-dark.png
./usr/share/doc/modpow-sheet/doc/images/page-phone-light.png
./usr/share/doc/modpow-sheet/doc/key-wait.md
./usr/share/lintian/overrides/modpow-sheet
./usr/share/man/man1/modpow-sheet.1.gz"
  [ "$contents" = "$want" ] && pass "$arch package contents" || fail "$arch package holds: $contents"
  fields=$(dpkg-deb -f "$deb" Package Version Architecture Section Priority Depends)
  want_fields="Package: modpow-sheet
Version: $version
Architecture: $arch
Section: math
Priority: optional"
  [ "$fields" = "$want_fields" ] && pass "$arch package fields" || fail "$arch package fields: $fields"
  # Static: the source packages of the C library and of GCC's runtime that
  # are linked in, each with its exact version.
  built_using=$(dpkg-deb -f "$deb" Built-Using)
  if grep -Eq '^[a-z0-9.+-]+ \(= [^)]+\), [a-z0-9.+-]+ \(= [^)]+\)$' <<<"$built_using" &&
    { [ "$arch" != amd64 ] || grep -q "glibc (= $(dpkg-query -W -f='${Version}' libc6-dev))" <<<"$built_using"; }; then
    pass "$arch package Built-Using: $built_using"
  else
    fail "$arch package Built-Using: '$built_using'"
  fi
done
root=$work/root
dpkg -x "$dist/modpow-sheet_${version}_amd64.deb" "$root"
cp "$work/sheet.txt" "$work/expected.txt"
works_a_sheet "the program installed from the amd64 package" "$root/usr/bin/modpow-sheet"
# shipped_links WHAT DIR: every link and picture of the pages there holds.
shipped_links() {
  if python3 "$top/tests/check-links.py" --shipped "$2" >"$work/links.txt" 2>&1; then
    pass "$1: every link of its pages holds"
  else
    fail "$1: $(cat "$work/links.txt")"
  fi
}
shipped_links "the amd64 package" "$root/usr/share/doc/modpow-sheet"
if command -v qemu-aarch64 >/dev/null; then
  dpkg -x "$dist/modpow-sheet_${version}_arm64.deb" "$work/root-arm64"
  works_a_sheet "the program from the arm64 package, under qemu" qemu-aarch64 "$work/root-arm64/usr/bin/modpow-sheet"
else
  echo "skipped: qemu-aarch64 is not installed"
fi

for platform in linux-x86_64 linux-aarch64; do
  base=modpow-sheet-$version-$platform
  list=$(tar -tzf "$dist/$base.tar.gz")
  want="$base/
$base/LICENSE
$base/NOTICES
$base/README.md
$base/doc/
$base/doc/browser.md
$base/doc/images/
$base/doc/images/console.png
$base/doc/images/page-phone-dark.png
$base/doc/images/page-phone-light.png
$base/doc/key-wait.md
$base/modpow-sheet
$base/modpow-sheet.1"
  [ "$list" = "$want" ] && pass "$base.tar.gz holds one folder" || fail "$base.tar.gz holds: $list"
done
tar -xzf "$dist/modpow-sheet-$version-linux-x86_64.tar.gz" -C "$work"
works_a_sheet "the program from the x86-64 tarball" "$work/modpow-sheet-$version-linux-x86_64/modpow-sheet"
shipped_links "the x86-64 tarball" "$work/modpow-sheet-$version-linux-x86_64"

base=modpow-sheet-$version-windows-x86_64
list=$(unzip -Z1 "$dist/$base.zip")
want="$base/
$base/LICENSE.txt
$base/NOTICES.txt
$base/README.txt
$base/browser.txt
$base/key-wait.txt
$base/modpow-sheet.exe"
[ "$list" = "$want" ] && pass "$base.zip holds one folder" || fail "$base.zip holds: $list"
unzip -q "$dist/$base.zip" -d "$work"
for text in README.txt browser.txt key-wait.txt LICENSE.txt NOTICES.txt; do
  if [ "$(grep -c $'\r$' "$work/$base/$text")" = "$(wc -l <"$work/$base/$text")" ]; then
    pass "$text has CR LF line ends"
  else
    fail "$text does not have CR LF line ends"
  fi
done
# Written for Windows users: how to start it, and past SmartScreen.
for words in "modpow-sheet.exe" "More info" "Run anyway" "$base.zip"; do
  grep -qF "$words" "$work/$base/README.txt" || fail "README.txt does not say \"$words\""
done
# The notices name every library linked into the Windows program.
for library in mingw-w64 winpthreads libstdc++ libgcc; do
  grep -q "$library" "$work/$base/NOTICES.txt" || fail "NOTICES.txt does not name $library"
done
# The application manifest: run as the invoker, written for Windows 10/11.
manifest=$(strings -a "$work/$base/modpow-sheet.exe")
if grep -q 'level="asInvoker"' <<<"$manifest" && grep -q '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' <<<"$manifest"; then
  pass "the program embeds its manifest"
else
  fail "no application manifest (asInvoker, Windows 10/11) in the program"
fi
# The version resource, read back from the file as Windows shows it.
resource=$(strings -el "$work/$base/modpow-sheet.exe")
for field in "FileVersion" "ProductVersion" "ProductName" "FileDescription" "OriginalFilename" "LegalCopyright"; do
  grep -qx "$field" <<<"$resource" || fail "no $field in the version resource"
done
grep -qx "$version" <<<"$resource" && pass "version resource carries $version" || fail "no version $version in the resource"
# The loader is the first line; the whole output is read, so that the
# writer never meets a closed pipe.
wine=$(bash "$top/tests/find-wine.sh")
wine=${wine%%$'\n'*}
if [ -n "$wine" ] && [ -n "$wineprefix" ]; then
  # CR LF line ends; the key prompt, last, has no line end.
  sed 's/$/\r/' "$work/sheet.txt" | head -c -1 >"$work/expected.txt"
  WINEPREFIX=$wineprefix WINEDEBUG=-all works_a_sheet "the Windows program from the zip, under Wine" \
    "$wine" "$work/$base/modpow-sheet.exe"
else
  echo "skipped: no Wine to run the Windows program"
fi

# The page as shipped: its version, its policy, and every browser test,
# which needs the native program and the case table from the test build.
web=$dist/modpow-sheet-$version-web.html
grep -q "modpow-sheet $version\." "$web" && pass "the web page shows version $version" ||
  fail "the web page does not show version $version"
for library in "musl libc" "LLVM libc++" "emscripten"; do
  grep -q "$library" "$web" || fail "the web page's notices do not name $library"
done
grep -q "connect-src 'none'" "$web" && pass "the web page forbids every connection" ||
  fail "the web page has no connect-src 'none'"

# The site folder: one folder of the page as index.html, its manifest, its
# worker and its icons; the page's policy widened for the worker, the
# manifest and its icons only; the worker and the page of one build.
base=modpow-sheet-$version-web-site
list=$(unzip -Z1 "$dist/$base.zip")
want="$base/
$base/icons/
$base/icons/apple-touch-icon.png
$base/icons/icon-192.png
$base/icons/icon-512.png
$base/icons/icon-maskable-512.png
$base/index.html
$base/manifest.webmanifest
$base/sw.js"
[ "$list" = "$want" ] && pass "$base.zip holds one folder" || fail "$base.zip holds: $list"
unzip -q "$dist/$base.zip" -d "$work"
site=$work/$base
policy=$(grep -o 'Content-Security-Policy" content="[^"]*"' "$site/index.html")
for rule in "connect-src 'none'" "manifest-src 'self'" "worker-src 'self'" "img-src 'self'" "default-src 'none'"; do
  grep -qF "$rule" <<<"$policy" || fail "the site's page has no $rule"
done
build_of_page=$(sed -n 's/^<meta name="modpow-build" content="\([0-9a-f]*\)">$/\1/p' "$site/index.html")
build_of_worker=$(sed -n "s/^const build = '\([0-9a-f]*\)';$/\1/p" "$site/sw.js")
[ -n "$build_of_page" ] && [ "$build_of_page" = "$build_of_worker" ] && pass "the site's page and worker are of one build" ||
  fail "the site's page ($build_of_page) and worker ($build_of_worker) are not of one build"
grep -q "modpow-sheet $version\." "$site/index.html" && pass "the site's page shows version $version" ||
  fail "the site's page does not show version $version"

# Unzipped far from UTC, every member has the commit's time, as the
# tarballs do: a zip's own date has no time zone.
commit_time=$(git -C "$a" log -1 --format=%ct HEAD)
for zipped in "$dist"/*.zip; do
  rm -rf "$work/far" && mkdir "$work/far"
  TZ=EST+5 unzip -q "$zipped" -d "$work/far"
  late=$(find "$work/far" -mindepth 1 \( -newermt "@$commit_time" -o ! -newermt "@$((commit_time - 1))" \))
  [ -z "$late" ] && pass "${zipped##*/} unzipped in another time zone keeps the commit's time" ||
    fail "${zipped##*/} unzipped in another time zone: not the commit's time: $late"
done

tools=$top/build
if [ -x "$tools/tests/dump_run_cases" ] && [ -d "$top/node_modules" ] && command -v chromium >/dev/null; then
  if MODPOW_WEB_PAGE=$web MODPOW_WEB_SITE=$site MODPOW_SHEET=$tools/modpow-sheet MODPOW_RUN_CASES=$tools/tests/dump_run_cases \
    MODPOW_CHROMIUM=$(command -v chromium) node --test "$top/tests/web/page.test.mjs" "$top/tests/web/sheets.test.mjs" \
    "$top/tests/web/site.test.mjs" >"$work/web.log" 2>&1; then
    pass "the web page passes the browser tests"
  else
    cat "$work/web.log" >&2
    fail "the web page fails the browser tests"
  fi
else
  echo "skipped: the browser tests of the web page and the site need build/ (the test build), npm ci and chromium"
fi

if [ "$failures" -ne 0 ]; then
  echo "release check: $failures failed" >&2
  exit 1
fi
echo "release check: all passed"
