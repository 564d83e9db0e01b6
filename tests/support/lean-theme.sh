#!/bin/sh
# Runs a test program with a theme of a few lines (tests/support/theme.css)
# in place of Adwaita. Most tests start GTK afresh in a process of their own,
# the censuses in thousands of children, and most of a start went to parsing
# Adwaita's stylesheet, which GTK does for each display. The tests judge what
# the library and GTK do, not looks; the C a census holds the library against
# runs in this same environment. The tests that look at styles keep GTK's
# theme (LUMO_TESTS_TAKE_GTKS_THEME in their folder).
#
#   lean-theme.sh THEMES-FOLDER COMMAND...
# THEMES-FOLDER holds themes/LumoTests/gtk-3.0/gtk.css; it is searched
# before the system's data folders.
themes=$1
shift
GTK_THEME=LumoTests
XDG_DATA_DIRS="$themes:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export GTK_THEME XDG_DATA_DIRS
exec "$@"
