# shellcheck shell=sh
# Sourced by the scripts that run this folder's programs. lumo_provide_locale
# DIR: makes the locale a run asks for (LC_ALL, or else LANG) usable, where
# the machine lacks it, by generating it into DIR (LOCPATH then points
# there); returns 1, saying why, when it cannot. A run that asks for none,
# or for the C locale, needs nothing.
lumo_locale_usable() {
  [ -z "$(LC_ALL=$1 locale charmap 2>&1 >/dev/null)" ]
}

lumo_provide_locale() {
  wanted=${LC_ALL:-${LANG:-C}}
  case $wanted in
    C | C.* | POSIX) return 0 ;;
  esac
  lumo_locale_usable "$wanted" && return 0
  if ! command -v localedef >/dev/null 2>&1; then
    echo "skipped: the machine lacks the locale $wanted, and localedef to generate it"
    return 1
  fi
  mkdir -p "$1"
  localedef -c -i "${wanted%%.*}" -f "${wanted#*.}" "$1/$wanted" >/dev/null 2>&1
  LOCPATH=$1
  export LOCPATH
  if ! lumo_locale_usable "$wanted"; then
    echo "skipped: the machine lacks the locale $wanted, and localedef could not generate it" \
      "(its sources for ${wanted%%.*} and ${wanted#*.} are not installed)"
    return 1
  fi
}
