#!/usr/bin/env bash
# Runs the plug-in in Debian's Qtractor (0.9.31) on a machine without sound hardware or a
# desktop, as a person would: a session with the plug-in on a track of noise bursts, the
# transport playing, the plug-in switched off and on while the audio runs, its editor opened
# (embedded through CLAP's X11 API), closed and opened again, the session saved, then Qtractor
# quit through its File menu. Audio goes through jackd's dummy driver; Qtractor's MIDI side
# gets a stand-in ALSA sequencer (the kernel may have no sound support at all); windows are
# clicked with xdotool on Xvfb. Run by hand, not in CI. Installs what it lacks with apt-get.
#
# Usage: scripts/qtractor-check.sh [OUT_DIR] [PLUGIN.clap]
#   OUT_DIR defaults to build/qtractor-check, PLUGIN to build/QuorvelVerb.clap (copied first).
# Leaves in OUT_DIR: editor-*.png and screen-*.png, qtractor.log (Qtractor's stdout and
# stderr, where the plug-in's host log lines land), qtractor-messages.log, the recordings of
# Qtractor's output (*.wav), jackd.log, xvfb.log, steps.log and summary.txt.
# Exits 1 when Qtractor crashes or hangs, the editor does not show, or the output is silent
# or dry; 2 when the check cannot be set up. Host-misuse lines, X errors and Qtractor's
# XRUN reports are listed in summary.txt but fail nothing.
set -uo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
helpers="$repo/scripts/qtractor-check"
out="$(mkdir -p "${1:-$repo/build/qtractor-check}" && cd "${1:-$repo/build/qtractor-check}" && pwd)"
plugin_source="${2:-$repo/build/QuorvelVerb.clap}"
plugin_id="com.quorvelaudio.quorvelverb"
editor_title='^Quorvel Verb'
rate=48000
period=512
convert=/usr/bin/convert   # /usr/local/bin/convert can be a stand-in without ImageMagick

# Where Qtractor 0.9.31 draws things, in its fresh 1024x768 main window: the plug-in's row in
# the track list and its LED, the File menu; from the pointer, the "Edit" entry of the
# plug-in's context menu; in the save-changes question, its "Discard" button.
plugin_row=(180 180)
plugin_led=(157 179)
file_menu=(20 8)
context_menu_edit=(40 284)
discard_button=(160 104)

log() { echo "[$(date +%T.%3N)] $*" | tee -a "$out/steps.log"; }
setup_failure() { log "SETUP FAILED: $*"; exit 2; }

failures=()
fail() { log "FAIL: $*"; failures+=("$*"); }

# Runs the command every 0.2 s until it succeeds, for at most $1 seconds.
poll() {
    local seconds="$1" i
    shift
    for i in $(seq $((seconds * 5))); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

install_missing() {
    local needed=() pair
    for pair in qtractor:qtractor jackd:jackd2 jack_rec:jackd2 jack_wait:jackd2 Xvfb:xvfb \
                xdotool:xdotool xwd:x11-apps xwininfo:x11-utils cc:gcc python3:python3; do
        command -v "${pair%%:*}" >/dev/null || needed+=("${pair##*:}")
    done
    [ -x "$convert" ] || needed+=(imagemagick)
    [ -f /usr/include/alsa/asoundlib.h ] || needed+=(libasound2-dev)
    [ "${#needed[@]}" -eq 0 ] && return
    log "installing ${needed[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # jackd2 would otherwise ask whether to raise real-time limits.
    echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections
    apt-get update -qq && apt-get install -y -qq "${needed[@]}" >>"$out/apt.log" 2>&1 \
        || setup_failure "apt-get install ${needed[*]} (see apt.log)"
}

pids=()
cleanup() {
    local pid
    for pid in "${qtractor_pid:-}" "${pids[@]}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
}
trap cleanup EXIT

start_xvfb() {
    # Xvfb picks a free display number itself and writes it once it accepts connections.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
    pids+=($!)
    poll 20 test -s "$out/display" || setup_failure "Xvfb did not start (see xvfb.log)"
    export DISPLAY=":$(head -n1 "$out/display")"
    log "Xvfb on $DISPLAY"
}

start_jackd() {
    export JACK_DEFAULT_SERVER="qtractor-check-$$" JACK_NO_START_SERVER=1
    # The dummy driver needs its wait set to one period, or it runs faster than real time.
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p "$period" \
        -w $((period * 1000000 / rate)) >"$out/jackd.log" 2>&1 &
    pids+=($!)
    jack_wait -w -t 10 >/dev/null 2>&1 || setup_failure "jackd did not start (see jackd.log)"
    log "jackd '$JACK_DEFAULT_SERVER' with the dummy driver, $rate Hz, $period frames"
}

# A fresh Qtractor configuration: its output on the terminal (not in its Messages window),
# its messages in a file, no autosave, and the plug-in's folder as the CLAP path.
write_qtractor_config() {
    export HOME="$out/home" XDG_RUNTIME_DIR="$out/runtime"
    rm -rf "$HOME" "$XDG_RUNTIME_DIR"
    mkdir -p "$HOME/.config/rncbc.org" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    cat >"$HOME/.config/rncbc.org/Qtractor.conf" <<EOF
[Options]
Display\\StdoutCapture=false
Logging\\MessagesLog=true
Logging\\MessagesLogPath=$out/qtractor-messages.log

[AutoSave]
Enabled=false

[Plugins]
ClapPaths=$out/plugin
OpenEditor=true
QueryEditorType=false
EOF
}

qtractor_alive() { kill -0 "$qtractor_pid" 2>/dev/null; }
qtractor_gone() { ! qtractor_alive; }

# Ends the run when Qtractor is gone: a crash at this point.
require_qtractor() {
    qtractor_alive && return
    wait "$qtractor_pid"
    qtractor_status=$?
    fail "Qtractor died $1 (exit status $qtractor_status)"
    finish
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 | grep .; }
no_visible_window() { ! visible_window "$1" >/dev/null; }
engine_running() { jack_lsp 2>/dev/null | grep -qx 'Qtractor:Master/out_1'; }
session_saved() { grep -q 'Save session:' "$out/qtractor-messages.log" 2>/dev/null; }

# Clicks at a point of the main window: X Y, then xdotool's click arguments.
click_main() {
    local x="$1" y="$2"
    shift 2
    xdotool mousemove --window "$main_window" "$x" "$y" click "$@"
}

# The plug-in's LED in the track list is green while Qtractor has it active.
plugin_led_is() {
    local lit
    lit="$(xwd -id "$main_window" -silent 2>/dev/null | "$convert" xwd:- \
        -crop 5x5+$((plugin_led[0] - 2))+$((plugin_led[1] - 2)) +repage \
        -format '%[fx:mean.g - mean.r > 0.3 ? 1 : 0]' info: 2>/dev/null)"
    [ "$lit" = "$([ "$1" = on ] && echo 1 || echo 0)" ]
}

switch_plugin() {
    # Apart enough not to make a double click.
    sleep 0.6
    require_qtractor "while the plug-in was switched off and on"
    click_main "${plugin_led[@]}" 1
    poll 3 plugin_led_is "$1" || fail "the plug-in's LED did not go $1"
    log "plug-in switched $1"
}

record_output() {
    local name="$1" verdict
    jack_rec -f "$out/$name.wav" -d 2 -b 16 Qtractor:Master/out_1 Qtractor:Master/out_2 >/dev/null 2>&1
    verdict="$(python3 "$helpers/audio-verdict.py" "$out/$name.wav")" || fail "output $name: $verdict"
    log "output $name: $verdict"
}

snapshot() {
    local name="$1" window="$2" spread
    xwd -root -silent | "$convert" xwd:- "$out/screen-$name.png"
    xwd -id "$window" -silent | "$convert" xwd:- "$out/editor-$name.png" \
        || { fail "no capture of the editor ($name)"; return; }
    # A window the plug-in never painted is one flat colour.
    spread="$("$convert" "$out/editor-$name.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
    log "editor $name: $(xwininfo -id "$window" | awk '/geometry/ {print $2}'), grey spread $spread -> editor-$name.png"
    awk -v s="$spread" 'BEGIN { exit !(s < 0.02) }' && fail "editor $name is blank"
}

open_editor() {
    local name="$1" editor
    click_main "${plugin_row[@]}" --repeat 2 --delay 80 1
    poll 15 visible_window "$editor_title" >/dev/null || { require_qtractor "while opening the editor"; fail "editor did not open ($name)"; return 1; }
    editor="$(visible_window "$editor_title")"
    sleep 2   # the power-up sweep and a few meter ticks
    require_qtractor "while opening the editor"
    snapshot "$name" "$editor"
    # Out of the way of the track list, for the clicks after this.
    xdotool windowmove "$editor" 960 560
}

close_editor_from_menu() {
    click_main "${plugin_row[@]}" 3
    sleep 1
    xdotool mousemove_relative -- "${context_menu_edit[@]}" click 1
    poll 10 no_visible_window "$editor_title" || fail "editor did not close from the context menu"
    require_qtractor "while closing the editor"
    log "editor closed"
}

# Through the File menu: a letter picks the entry.
file_menu_entry() {
    click_main "${file_menu[@]}" 1
    sleep 1
    xdotool key "$1"
}

# Qtractor asks the plug-in for its state while the audio runs.
save_session() {
    file_menu_entry s
    poll 10 session_saved || fail "the session was not saved"
    require_qtractor "while saving the session"
    log "session saved"
}

quit_qtractor() {
    local question
    file_menu_entry x
    # Saved just before, the session should not ask; if it does, discard.
    if poll 5 visible_window '^Warning' >/dev/null; then
        fail "Qtractor asked to save the session it had just saved"
        question="$(visible_window '^Warning')"
        sleep 1
        xdotool mousemove --window "$question" "${discard_button[@]}" click 1
    fi
    if ! poll 30 qtractor_gone; then
        fail "Qtractor hangs on exit"
        command -v gdb >/dev/null && gdb -p "$qtractor_pid" -batch -ex 'thread apply all bt' \
            >"$out/hang-backtrace.txt" 2>&1
        kill -KILL "$qtractor_pid"
    fi
    wait "$qtractor_pid"
    qtractor_status=$?
    log "Qtractor exited with status $qtractor_status"
    [ "$qtractor_status" -eq 0 ] || fail "Qtractor's exit status is $qtractor_status"
}

finish() {
    {
        echo "Qtractor $(dpkg-query -W -f '${Version}' qtractor 2>/dev/null), plug-in $plugin_source"
        echo "exit status: ${qtractor_status:-none}"
        echo "host misuse lines:"
        grep -h "host misuse" "$out/qtractor.log" 2>/dev/null | sed 's/^/  /'
        echo "X errors:"
        grep -hiE "X Error|BadWindow|BadDrawable|BadAtom|BadMatch|BadGC|BadValue|BadAccess|xcb.*error" \
            "$out/qtractor.log" 2>/dev/null | sed 's/^/  /'
        echo "Qtractor's XRUN reports:"
        grep -h "XRUN" "$out/qtractor-messages.log" 2>/dev/null | sed 's/^/  /'
        echo "failures: ${#failures[@]}"
        printf '  %s\n' "${failures[@]}"
    } | sed '/^  $/d' >"$out/summary.txt"
    cat "$out/summary.txt"
    [ "${#failures[@]}" -eq 0 ] && { echo "Qtractor check passed; files in $out"; exit 0; }
    echo "Qtractor check FAILED; files in $out"
    exit 1
}

rm -f "$out"/*.png "$out"/*.wav "$out"/*.log "$out/summary.txt" "$out/display" "$out/hang-backtrace.txt"
[ -f "$plugin_source" ] || setup_failure "no plug-in at $plugin_source (build the QuorvelVerb target)"
install_missing
mkdir -p "$out/plugin"
cp "$plugin_source" "$out/plugin/QuorvelVerb.clap"
cc -shared -fPIC -O2 -o "$out/sequencer-stand-in.so" "$helpers/sequencer-stand-in.c" \
    || setup_failure "cannot build the sequencer stand-in"
python3 "$helpers/make-session.py" "$out/session" "$out/plugin/QuorvelVerb.clap" "$plugin_id" \
    || setup_failure "cannot write the session"
start_xvfb
start_jackd
write_qtractor_config

LD_PRELOAD="$out/sequencer-stand-in.so" qtractor "$out/session/check.qtr" >"$out/qtractor.log" 2>&1 &
qtractor_pid=$!
log "Qtractor started (pid $qtractor_pid)"
poll 30 visible_window 'check\.qtr' >/dev/null || { require_qtractor "while loading the session"; fail "no main window"; finish; }
main_window="$(visible_window 'check\.qtr')"
poll 15 engine_running || { require_qtractor "while starting its engine"; fail "Qtractor's engine did not start"; finish; }
log "session loaded, engine running"

xdotool windowfocus --sync "$main_window" key space
sleep 1
require_qtractor "when the transport started"
record_output playing

for i in $(seq 5); do
    switch_plugin off
    switch_plugin on
done
record_output after-switching

open_editor first || finish
record_output editor-open
close_editor_from_menu
open_editor again || finish
record_output editor-reopened
save_session
quit_qtractor
finish
