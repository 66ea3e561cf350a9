#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the installed tree elsewhere (an install
# is relocatable), then uses it as other projects and users do: a host built with
# find_package(Morvane), one built with pkg-config, each counting the catalogue, and the
# installed morvane rendering a picture merge with the installed pictures.
#
#   install_test.sh BUILD SOURCE SCRATCH EXPECTED_COUNT BINDIR LIBDIR DATADIR CXX GENERATOR [FLAGS]
set -euo pipefail
build="$1" source="$2" scratch="$3" expected="$4" bindir="$5" libdir="$6" datadir="$7"
cxx="$8" generator="$9" flags="${10:-}"

fail() { echo "install test: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/staged" >/dev/null
mv "$scratch/staged" "$scratch/prefix"
prefix="$(cd "$scratch/prefix" && pwd -P)"
consumer="$source/tests/install/consumer"

# A host project with find_package(Morvane).
cmake -S "$consumer" -B "$scratch/cmake-host" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  >"$scratch/cmake-host.log" 2>&1 || { cat "$scratch/cmake-host.log" >&2; fail "configure failed"; }
cmake --build "$scratch/cmake-host" >>"$scratch/cmake-host.log" 2>&1 ||
  { cat "$scratch/cmake-host.log" >&2; fail "build with find_package failed"; }
count="$("$scratch/cmake-host/count_effects")"
[ "$count" = "$expected" ] || fail "find_package host counts $count effects, not $expected"

# A host built with pkg-config alone.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
"$cxx" $flags -o "$scratch/pkgconfig-host" "$consumer/count_effects.cpp" \
  $(pkg-config --cflags --libs morvane) -Wl,-rpath,"$(pkg-config --variable=libdir morvane)" ||
  fail "build with pkg-config failed"
count="$("$scratch/pkgconfig-host")"
[ "$count" = "$expected" ] || fail "pkg-config host counts $count effects, not $expected"

# The installed program, run from another folder, merges the installed MergeImage.png in.
morvane="$prefix/$bindir/morvane"
pictures="$prefix/$datadir/morvane/Merge"
cd "$scratch"
"$morvane" picture -o source.png
"$morvane" render MergeImage -o merged.png 2>render.err || fail "render failed: $(cat render.err)"
[ ! -s render.err ] || fail "render warned: $(cat render.err)"
! cmp -s source.png merged.png || fail "MergeImage left the picture unchanged"
# Without that picture it says which folder lacks it: the installed one.
rm "$pictures/MergeImage.png"
"$morvane" render MergeImage -o without.png 2>render.err || fail "render failed: $(cat render.err)"
grep -qF "picture folder $pictures lacks MergeImage.png" render.err ||
  fail "no word of the installed folder lacking MergeImage.png: $(cat render.err)"
echo "install test: both hosts count $expected effects; the installed morvane merges its pictures"
