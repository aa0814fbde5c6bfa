#!/bin/sh
# A user service manager for the reminder tests, called through links named
# systemd-run and systemctl: systemd-run keeps each transient timer as a file
# of the folder "units" beside the links (its arguments, one a line), and
# systemctl --user stop PATTERN removes the timers whose names match.
units="$(dirname "$0")/units"
mkdir -p "$units"
case "$(basename "$0")" in
systemd-run)
    unit=""
    for word in "$@"; do
        case "$word" in
        --unit=*) unit="${word#--unit=}" ;;
        --) break ;;
        esac
    done
    [ "$1" = "--user" ] && [ -n "$unit" ] || { echo "systemd-run: expected --user and --unit=" >&2; exit 1; }
    [ -e "$units/$unit.timer" ] && { echo "Unit $unit.timer already exists" >&2; exit 1; }
    printf '%s\n' "$@" > "$units/$unit.timer"
    ;;
systemctl)
    [ "$1" = "--user" ] && [ "$2" = "stop" ] && [ $# -eq 3 ] || { echo "systemctl: expected --user stop PATTERN" >&2; exit 1; }
    for file in "$units"/*; do
        [ -e "$file" ] || continue
        # The pattern is the caller's glob, unquoted on purpose.
        case "$(basename "$file")" in
        $3) rm -f "$file" ;;
        esac
    done
    ;;
*)
    echo "fake_systemd: called as $(basename "$0")" >&2
    exit 1
    ;;
esac
