#!/bin/sh
# Runs a census program in the environment its children start GTK in. A
# census starts GTK afresh in each of thousands of children, and most of a
# start went to parsing Adwaita's stylesheet, which GTK does for each
# display: the children take a theme of a few lines (tests/census/theme)
# instead. They judge crashes, criticals and refusals, not looks, and the C
# each census holds the library against runs in this same environment.
#
#   census-environment.sh THEMES-FOLDER COMMAND...
# THEMES-FOLDER holds themes/LumoCensus/gtk-3.0/gtk.css; it is searched
# before the system's data folders.
themes=$1
shift
GTK_THEME=LumoCensus
XDG_DATA_DIRS="$themes:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export GTK_THEME XDG_DATA_DIRS
exec "$@"
