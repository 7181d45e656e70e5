#!/usr/bin/env bash
# test_package.sh <build dir> <application id> <version>
set -euo pipefail
BUILD="$1" APP_ID="$2" VERSION="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg desktop-file-validate appstreamcli ldd readelf; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps"
done

WORK="$(mktemp -d)"
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack"; }
DEB="$(ls "$WORK"/out/*.deb)"
dpkg-deb -x "$DEB" "$WORK/root"
ROOT="$WORK/root"

# The files a desktop looks for.
expect=(
  usr/bin/velkaran
  "usr/share/applications/$APP_ID.desktop"
  "usr/share/metainfo/$APP_ID.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$APP_ID.svg"
  usr/share/doc/velkaran/licences/LGPL-3.txt
  usr/share/doc/velkaran/licences/GPL-3.txt
  usr/share/doc/velkaran/licences/libmpv.copyright.txt
  usr/share/doc/velkaran/licences/libsodium.copyright.txt
)
for size in 48 128 256; do expect+=("usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"); done
for f in "${expect[@]}"; do [ -s "$ROOT/$f" ] || fail "package lacks $f"; done
# Nothing of the build tree or the test tools.
unexpected="$(cd "$ROOT" && find . -type f | grep -Ev '^\./usr/(bin/velkaran|share/(applications|metainfo|icons|doc)/)' || true)"
[ -z "$unexpected" ] || fail "package carries unexpected files: $unexpected"

# Each bitmap is as large as the folder it lies in says (PNG width and height are big-endian at 16).
for size in 48 128 256; do
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size} px icon is ${w}x${h}"
done

desktop-file-validate "$ROOT/usr/share/applications/$APP_ID.desktop" || fail "desktop entry"
grep -q '^StartupWMClass=velkaran$' "$ROOT/usr/share/applications/$APP_ID.desktop" || fail "window class"
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml" || fail "metainfo"
grep -q "<release version=\"$VERSION\"" "$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml" || fail "release $VERSION"

BIN="$ROOT/usr/bin/velkaran"
"$BIN" --version | grep -qx "Velkaran Player $VERSION (.*)" || fail "--version: $("$BIN" --version)"
help="$("$BIN" --help)"
for word in --version --help VELKARAN_DISCOVERY_PORTAL VELKARAN_CONFIG_PORTAL VELKARAN_UPDATE_SERVER \
            VELKARAN_LATENCY_PROBES VELKARAN_KEYSTORE; do
  grep -q -- "$word" <<<"$help" || fail "--help does not mention $word"
done

# The unpacked program starts and reaches the login screen.
mkdir -p "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"
XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" HOME="$WORK" "$BIN" >"$WORK/app.log" 2>&1 &
APP_PID=$!
for _ in $(seq 1 600); do
  grep -q '\[NAV\] open login' "$WORK/app.log" && break
  kill -0 "$APP_PID" 2>/dev/null || { cat "$WORK/app.log"; fail "the program ended before the login screen"; }
  sleep 0.1
done
grep -q '\[NAV\] open login' "$WORK/app.log" || { cat "$WORK/app.log"; fail "no login screen within 60 s"; }
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; APP_PID=""

# Every library the program itself links (its NEEDED entries; what those pull in is their packages'
# business) belongs to a package the package depends on; libmpv, opened when the first player starts,
# is declared too.
depends="$(dpkg-deb -f "$DEB" Depends)"
declared="$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sort -u)"
owner_of() {
  # dpkg knows a library under one of its names: as linked, resolved, or across the merged /usr.
  local path
  for path in "$1" "$(readlink -f "$1")" "/usr$1" "${1#/usr}"; do
    dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1 && return 0
  done
  return 1
}
missing=()
while read -r lib; do
  owner="$(owner_of "$lib")" || fail "no package owns $lib"
  grep -qx "$owner" <<<"$declared" || missing+=("$owner ($lib)")
done < <(
  needed="$(readelf -d "$BIN" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  ldd "$BIN" | awk '/=> \//{print $1, $3}' | while read -r name path; do
    grep -qx "$name" <<<"$needed" && echo "$path"
  done
)
grep -qx libmpv2 <<<"$declared" || missing+=("libmpv2 (opened at run time)")
[ ${#missing[@]} -eq 0 ] || fail "Depends lacks: ${missing[*]} (Depends: $depends)"
echo "package ok: $(basename "$DEB")"
