# Sourced: the Wine settings every Windows program of the build runs with.
# The prefix lives in the build cache, private to the user; mono and gecko
# are never offered, and Wine says nothing of its own.
export VXR4_WINDOWS_CACHE=${VXR4_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vxr4-windows}
export WINEPREFIX=${VXR4_WINEPREFIX:-$VXR4_WINDOWS_CACHE/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
