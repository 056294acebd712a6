#!/usr/bin/env bash
# Compares what two builds of lumivex-convert write: for every drawing of samples/, the test
# fixtures, the shared corpus (both folders, as stored and with CR LF line ends) and generated
# drawings, the PNG of " DXF", the metafile and PNG of "DXF ==> MetaFile", the PNG of playing
# that metafile, the messages and the exit status must be byte-identical. A change meant to
# keep behaviour is checked with it against the build before the change:
#
#   tools/compare-outputs.sh OLD/lumivex-convert build/lumivex-convert [SHARED_CORPUS]
#
# Each binary takes the "police.dat" beside it. The generated drawings are written with
# build/bench/lumivex-dxf-generator when it exists (LUMIVEX_COMPARE_MB sizes, default "1 10").
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_CONVERT NEW_CONVERT [SHARED_CORPUS]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
corpus=${3:-../shared/corpus}
generator=build/bench/lumivex-dxf-generator
# Paths stay short: builds from before paths could be as long as the system takes refused
# those of more than 79 characters.
scratch=$(mktemp -d /tmp/cmp.XXXX)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/in"
n=0
add() { # add FILE [crlf]
  n=$((n + 1))
  local base
  base=$(basename "$1" .dxf)
  base=${base:0:20}
  if [ "${2:-}" = crlf ]; then
    sed 's/\r*$/\r/' "$1" >"$scratch/in/$n-$base.dxf"
  else
    cp "$1" "$scratch/in/$n-$base.dxf"
  fi
}
for f in samples/*.dxf tests/fixtures/*.dxf tests/fixtures/fuzz/*.dxf; do [ -f "$f" ] && add "$f"; done
for f in "$corpus"/*.dxf "$corpus"/modern/*.dxf; do
  [ -f "$f" ] || continue
  add "$f"
  add "$f" crlf
done
if [ -x "$generator" ]; then
  for mb in ${LUMIVEX_COMPARE_MB:-1 10}; do
    n=$((n + 1))
    "$generator" "$mb" "$scratch/in/$n-generated-$mb.dxf" >/dev/null
  done
fi

# run TAG BINARY: every command on a copy of every drawing, outputs kept under TAG.
run() {
  local tag=$1 bin=$2 dir="$scratch/$1"
  mkdir -p "$dir"
  cp "$scratch"/in/*.dxf "$dir/"
  (
    cd "$dir"
    for f in *.dxf; do
      b=${f%.dxf}
      set +e
      "$bin" --png "$b.draw.png" "$PWD/$f" >/dev/null 2>"$b.draw.err"
      echo $? >"$b.draw.rc"
      "$bin" --wmf --overwrite --png "$b.wmf.png" "$PWD/$f" >/dev/null 2>"$b.wmf.err"
      echo $? >"$b.wmf.rc"
      if [ -f "$b.WMF" ]; then
        "$bin" --play --png "$b.play.png" "$PWD/$b.WMF" >/dev/null 2>"$b.play.err"
        echo $? >"$b.play.rc"
      fi
      set -e
    done
  )
}
run old "$old" &
run new "$new" &
wait

status=0
cd "$scratch"
for f in old/*; do
  g=new/${f#old/}
  if [ ! -f "$g" ]; then
    echo "missing in the new run: ${f#old/}"
    status=1
  elif ! cmp -s "$f" "$g"; then
    echo "differs: ${f#old/}"
    status=1
  fi
done
for g in new/*; do
  [ -f "old/${g#new/}" ] || { echo "only in the new run: ${g#new/}"; status=1; }
done
count=$(ls old | wc -l)
if [ $status = 0 ]; then
  echo "identical: $count files from $n drawings"
fi
exit $status
