#!/usr/bin/env bash
# Without a sound device the game says so in one line of its own, with none of the sound
# library's messages, and plays on silently: here from the menu out through the exit row,
# once with no default device at all and once with one on a card that is not there.
. "$(dirname "$0")/lib.sh"

# In a sanitized build the leak checker lists the suppressions it used; real reports still show.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
menu_snaps
start_x
expected="coil: no sound device; playing without sound"
while read -r name config; do
    printf '%b' "$config" >"$E2E_WORK/asound-$name.conf"
    start_game "$E2E_WORK/asound-$name.conf"
    wait_for "menu-$name" "${MENU[0]}"
    step_to "$(menu_row exit)" Up "${MENU[@]}"
    press Return
    expect_exit_0 "the exit row ($name)"
    expect_challenge "the exit row ($name)"
    [ "$(cat "$E2E_WORK/coil.log")" = "$expected" ] ||
        fail "$name: the game's output was not just the line '$expected'"
    echo "$name: the game said only '$expected' and played on"
done <<'EOF'
no-default-device
missing-card pcm.!default { type hw card 31 }\nctl.!default { type hw card 31 }\n
EOF
