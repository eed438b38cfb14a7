#!/bin/bash
# VXR4_CACHE: the one folder where the set-up scripts keep what they fetch and
# build once (Debian source packages, the payload's musl libraries, the Windows
# libraries, the Wine prefixes). Sourced, it sets the variable; run, it prints
# the folder, for the build to find those libraries.
export VXR4_CACHE=${VXR4_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vxr4}
[ "${BASH_SOURCE[0]}" != "$0" ] || echo "$VXR4_CACHE"
