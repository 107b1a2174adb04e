# Sourced by the benchmarks that play sound on a machine without a sound card: start_null_sink
# starts a PulseAudio server of the run's own in DIR/pulse with a null sink named SINK (it
# consumes the samples in real time, so that the music really plays), sets $pulse to its pid
# and points PULSE_SERVER at it. WHO names the script in its messages.
#   start_null_sink DIR SINK WHO
start_null_sink() {
    local dir=$1 sink=$2 who=$3
    command -v pulseaudio >/dev/null ||
        { echo "$who: no sound card; needs pulseaudio for its null sink (apt-get install pulseaudio)" >&2; exit 2; }
    mkdir -p "$dir/pulse"
    printf '%s\n' "load-module module-null-sink sink_name=$sink" "set-default-sink $sink" \
        "load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/pulse/native" \
        >"$dir/pulse/default.pa"
    HOME="$dir/pulse" PULSE_RUNTIME_PATH="$dir/pulse" pulseaudio -n -F "$dir/pulse/default.pa" \
        --daemonize=no --exit-idle-time=-1 --use-pid-file=no >/dev/null 2>&1 &
    pulse=$!
    for _ in $(seq 50); do [ -S "$dir/pulse/native" ] && break; sleep 0.1; done
    [ -S "$dir/pulse/native" ] || { echo "$who: the null sink did not start" >&2; exit 2; }
    export PULSE_SERVER="unix:$dir/pulse/native"
}
