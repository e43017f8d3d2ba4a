#!/bin/sh
# Draws the bundled example's diagram for the README: krevin -dot on
# examples/counter.blif, then Graphviz, into docs/counter.svg. Run it after a
# build (scripts/build.sh) whenever the writer or the example changes.
set -e
cd "$(dirname "$0")/.."
krevin=${KREVIN:-build/krevin}
[ -x "$krevin" ] || { echo "no krevin at $krevin: build first (sh scripts/build.sh)" >&2; exit 1; }
krevin=$(cd "$(dirname "$krevin")" && pwd)/$(basename "$krevin")
command -v dot >/dev/null || { echo "Graphviz (dot) is missing: apt-get install graphviz" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/counter.blif "$work/"
(cd "$work" && "$krevin" counter -dot 2>/dev/null)
dot -Tsvg "$work/counter.dot" -o docs/counter.svg
echo "drew docs/counter.svg"
