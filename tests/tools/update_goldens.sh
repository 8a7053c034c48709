#!/usr/bin/env bash
# Writes the receipt pictures' goldens (tests/tools/golden) anew from the
# renderer as it is now. Run it only when a picture is meant to change, and
# look at every picture that changed before committing it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/env.sh"
configure_linux "$out/linux"
cmake --build "$out/linux" -j "$jobs" --target receipt_render_test
KESTRUNE_UPDATE_GOLDENS=1 "$out/linux/tests/tools/receipt_render_test" --gtest_filter='*Goldens'
git -C "$root" status --short tests/tools/golden
