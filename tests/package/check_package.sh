#!/usr/bin/env bash
# Builds the Debian package of the finished build and checks what a site gets from it:
#   check_package.sh SOURCE-DIR WORK-DIR VERSION LIBDIR PYTHON-DIR
# The package is unpacked with dpkg-deb -x into WORK-DIR/root; its files must be where Debian puts
# them, its dependencies worked out from the binaries, and the unpacked command line must report
# its version and licence and make and upgrade a database. The Python module is run only when the
# package holds it.
set -euo pipefail
source_dir="$1" work="$2" version="$3" libdir="$4" python_dir="$5"
fail() { echo "check_package.sh: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
deb="$(bash "$source_dir/scripts/package.sh" --built "$work/dist" | tail -n 1)"
[ "$(basename "$deb")" = "vamrules_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected package name $deb"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/vamrules "usr/$libdir/libvamrules.a" usr/include/vamrules/vamrules.hpp \
            "usr/$libdir/pkgconfig/vamrules.pc" "usr/$libdir/pkgconfig/vamrules-cpp.pc" "usr/$libdir/libvamrules.so.1" \
            usr/include/vamrules/vamrules.h "usr/$libdir/cmake/vamrules/vamrulesConfig.cmake" \
            usr/share/vamrules/db/README.md usr/share/vamrules/db/schema/00_schema_version.sql \
            usr/share/doc/vamrules/copyright usr/share/doc/vamrules/changelog.gz \
            usr/share/doc/vamrules/README.md usr/share/doc/vamrules/CHANGELOG.md usr/share/man/man1/vamrules.1.gz \
            "usr/$libdir/vamrules/vamrules-postgres.so" "usr/$libdir/vamrules/vamrules-odbc.so"; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
grep -q "^License: Expat" "$root/usr/share/doc/vamrules/copyright" || fail "copyright names no MIT (Expat) licence"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsqlite3 libpq5 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends ($depends) lacks $library"
done

# The command line from the unpacked root.
cli="$root/usr/bin/vamrules"
"$cli" --version >"$work/version.txt"
head -n 1 "$work/version.txt" | grep -qx "vamrules $version" || fail "--version said: $(cat "$work/version.txt")"
grep -q "MIT licence" "$work/version.txt" || fail "--version names no licence"
zcat "$root/usr/share/man/man1/vamrules.1.gz" | grep -q "db" || fail "the manual page lists no commands"
"$cli" db init --db "sqlite:$work/site.db" --sample >"$work/init.json"
grep -q '"error":null' "$work/init.json" || fail "db init: $(cat "$work/init.json")"
"$cli" db upgrade --db "sqlite:$work/site.db" >"$work/upgrade.json"
grep -q '"applied":\[\]' "$work/upgrade.json" || fail "db upgrade of a new database: $(cat "$work/upgrade.json")"

# The Python module, when the package has one.
python_root="$root/usr/$python_dir"
if [ -d "$python_root/vamrules" ] || compgen -G "$python_root/vamrules*.py" >/dev/null; then
  found="$(PYTHONPATH="$python_root" LD_LIBRARY_PATH="$root/usr/$libdir" python3 -c 'import vamrules; print(vamrules.__version__)')"
  [ "$found" = "$version" ] || fail "the Python module says version $found"
  echo "check_package.sh: the Python module reports $found"
fi
echo "check_package.sh: $(basename "$deb") holds what a site needs"
