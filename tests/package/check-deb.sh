#!/usr/bin/env bash
# The Debian package: built by CPack from this build; every shared library that calda and the
# Python module load belongs to a package its Depends names, or that one of those depends on, or
# to an essential one; installed
# with dpkg into a scratch root, its calda says its version, runs as the build's does, loads its
# parts (a MAT file written, the server started), and its module imports and steps.
#   tests/package/check-deb.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
package_names() { tr ',|' '\n\n' | sed 's/(.*)//; s/:any//; s/[[:space:]]//g' | grep -v '^$' | sort -u; }
names=$(package_names <<<"$depends")
# what installing the package brings: Depends and, through them, theirs (a library a dependency
# loads is that dependency's to name)
closure=$names
frontier=$names
while [ -n "$frontier" ]; do
  next=$(for p in $frontier; do dpkg-query -W -f='${Depends},${Pre-Depends}\n' "$p" 2>/dev/null || true; done |
         package_names)
  frontier=$(comm -13 <(echo "$closure") <(echo "$next"))
  closure=$(sort -u <(echo "$closure") <(echo "$next"))
done

# every library a binary loads (ldd: its own and theirs), and the package that owns it
check_libraries() {
  local binary=$1 lib owner pkg essential
  for lib in $(ldd "$binary" | awk '$2 == "=>" && $3 ~ /^\// {print $3} $1 ~ /^\// {print $1}'); do
    owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$(realpath "$lib")" 2>/dev/null || true)
    if [ -z "$owner" ]; then
      echo "check-deb: no package owns $lib (loaded by $binary)" >&2
      exit 1
    fi
    pkg=${owner%%:*}
    pkg=${pkg%%,*}
    essential=$(dpkg-query -W -f='${Essential}' "$pkg" 2>/dev/null || true)
    if ! grep -qx "$pkg" <<<"$closure" && [ "$essential" != yes ]; then
      echo "check-deb: $lib ($pkg, loaded by $binary) is not brought by Depends: $depends" >&2
      exit 1
    fi
  done
}
check_libraries "$build/calda"
for part in "$build"/calda-web.so "$build"/calda-mat.so; do check_libraries "$part"; done
for module in "$build"/python/calda/_calda*.so; do check_libraries "$module"; done

# installed with dpkg into a scratch root (its own database; the dependencies are this machine's)
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
test "$(dpkg --root="$root" -s calda | sed -n 's/^Status: //p')" = "install ok installed"

"$root/usr/bin/calda" --version | grep -q '^calda 0\.1$'
"$root/usr/bin/calda" run --until 30 --vars SupHtrOutTemp,DrumLevel --csv "$work/installed.csv"
"$build/calda" run --until 30 --vars SupHtrOutTemp,DrumLevel --csv "$work/built.csv"
cmp "$work/installed.csv" "$work/built.csv"
# the parts it loads when needed: the MAT writer, and the server (started on a free port, then ended)
"$root/usr/bin/calda" run --until 5 --mat "$work/installed.mat"
test -s "$work/installed.mat"
"$root/usr/bin/calda" serve --port 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q 'http://127.0.0.1:' "$work/serve.log" && break; sleep 0.1; done
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
grep -q 'interfaz del operador en http://127.0.0.1:' "$work/serve.log" || { cat "$work/serve.log" >&2; exit 1; }
PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import calda, numpy
rows = calda.Simulation(op=100).run(30, vars=["SupHtrOutTemp"])
assert len(rows["SimTime"]) == 30 and numpy.isfinite(rows["SupHtrOutTemp"]).all()
assert calda.__file__.startswith("'"$root"'")
'
man -l "$root/usr/share/man/man1/calda.1" >/dev/null
bash -n "$root/usr/share/bash-completion/completions/calda"
echo "check-deb: $(basename "$deb") ok; Depends: $depends"
