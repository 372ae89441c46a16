# Sourced by tests/run-windows and tests/windows/console-in-tmux: Wine
# without a display or debug notes, and the Wine prefix the tests run in.

# Wine as the tests run it: headless and quiet.
quiet_wine() {
  WINEDEBUG=-all
  export WINEDEBUG
  unset DISPLAY WAYLAND_DISPLAY
}

# Makes a fresh prefix in the folder $1 and exports it as WINEPREFIX. It is
# made before the tests, so no test's output holds Wine's notes on setting
# it up. A drive D: of its own lets the tests use a second drive; one
# server then stays up for all the runs. Wine's server and helper processes
# get none of the caller's streams: a server with them keeps the console
# from reading keys, and helpers holding a pipe keep ctest waiting on it.
make_wine_prefix() {
  WINEPREFIX=$1
  export WINEPREFIX
  quiet_wine
  wine wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
  mkdir "$WINEPREFIX/drive_d"
  ln -s ../drive_d "$WINEPREFIX/dosdevices/d:"
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Ends the prefix's server and removes the prefix.
remove_wine_prefix() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
