#!/usr/bin/env bash
# Installs what is missing, builds Parlek and starts the desktop program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEK_TESTS=OFF
cmake --build "$root/build"
exec "$root/build/src/parlek" "$@"
