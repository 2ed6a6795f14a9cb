#!/usr/bin/env bash
# Installs what is missing, builds Parlek and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEK_TESTS=OFF
cmake --build "$root/build"
echo "parlek-cli: type script commands (e.g. 'dump'), Ctrl+D ends the run"
exec "$root/build/src/parlek-cli" run -
