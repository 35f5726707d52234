#!/usr/bin/env bash
# Starts the program on the bundled sample project (made fresh in the build tree when missing).
set -euo pipefail
build=${1:-build}
sample="$build/sample-project"
if [ -x "$build/tools/make-sample-project" ] && [ ! -d "$sample" ]; then
  "$build/tools/make-sample-project" "$sample"
fi
first=""
if [ -d "$sample" ]; then
  first=$(find "$sample" -maxdepth 1 -iname '*.kdq' | sort | head -n 1)
fi
exec "$build/app/ZYN_KAP" ${first:+"$first"}
