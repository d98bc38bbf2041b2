# wine-locale.sh, sourced by the Wine scripts: runs Wine in the Japanese locale, so that
# its programs and its cmd use code page 932 (ANSI and OEM), as on the device's users'
# Japanese Windows; under another locale cmd reads a CP932 trail byte 0x7C as a pipe.
# The locale is not there on a fresh machine: tools/deps.sh makes it.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  echo "$(basename "$0"): the locale ja_JP.UTF-8 is missing; tools/deps.sh makes it" >&2
  exit 1
fi
export LC_ALL=ja_JP.UTF-8
