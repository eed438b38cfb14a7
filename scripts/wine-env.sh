# Sourced: the Wine settings every Windows program of the build runs with.
# The prefix lives in the build cache, private to the user; mono and gecko
# are never offered, and Wine says nothing of its own.
source "$(dirname "${BASH_SOURCE[0]}")/cache-env.sh"
export WINEPREFIX=${VXR4_WINEPREFIX:-$VXR4_CACHE/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
