#!/bin/sh
# Runs a program on a private D-Bus session bus with gnome-keyring-daemon serving
# the Secret Service, its default keyring unlocked, in a scratch home folder.
set -eu
# Listing the cases needs no keyring.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The daemon leaves when the session bus closes at the end of dbus-run-session.
# The bus daemon's own complaints are dropped; the program keeps its stderr (fd 3).
dbus-run-session -- sh -c '
  printf %s keyring-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 3>&-
  exec "$@" 2>&3' with-keyring "$@" 3>&2 2>/dev/null
