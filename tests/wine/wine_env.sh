# Sourced by the scripts here: the one Wine set-up every run uses, with the
# prefix given as the first argument of the script that sources it.
# Wine's own diagnostics would be mixed into every test's output; Mono and
# Gecko are never needed by a console test and would be offered for download.
export WINEPREFIX="$1"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Gives the 64-bit loader without the hint about the missing 32-bit one.
export WINELOADER=/usr/lib/wine/wine64
