#!/usr/bin/env bash
# Two computers, each with its own home and its own Syncthing, with one folder between them: an
# answer given on one appears on the other, both ways. Both Syncthing instances listen and
# connect only on 127.0.0.1 and have discovery, relays, NAT traversal, STUN, usage and crash
# reporting, upgrades and their web GUI off, so nothing is sent to any other address.
# Usage: syncthing_e2e.sh <qiming_sync_driver> <bank> [seconds]
set -euo pipefail
driver=$1
bank=$2
limit=${3:-120}
root=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # QIMING_E2E_LOGS=<folder> keeps the Syncthing logs for a look afterwards.
  [[ -n ${QIMING_E2E_LOGS:-} ]] && cp "$root"/st?.log "$QIMING_E2E_LOGS"/ 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
deadline=$((SECONDS + limit))

# A port nothing on 127.0.0.1 listens on.
free_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo "$p"; return; }
  done
}

export STNODEFAULTFOLDER=1 STNOUPGRADE=1 STNORESTART=1
for i in 1 2; do
  mkdir -p "$root/home$i" "$root/sync$i/.stfolder" "$root/st$i"
  cp "$bank" "$root/home$i/bank.mdb"
  HOME=$root/home$i syncthing generate --home="$root/st$i" --no-default-folder --skip-port-probing >/dev/null 2>&1
  id[$i]=$(HOME=$root/home$i syncthing serve --home="$root/st$i" --device-id)
  port[$i]=$(free_port)
done
[[ ${port[1]} != "${port[2]}" ]] || port[2]=$((port[1] + 1))

for i in 1 2; do
  other=$((3 - i))
  version=$(sed -n 's/.*<configuration version="\([0-9]*\)".*/\1/p' "$root/st$i/config.xml")
  cat >"$root/st$i/config.xml" <<XML
<configuration version="$version">
  <folder id="qiming" label="qiming" path="$root/sync$i" type="sendreceive" rescanIntervalS="2" fsWatcherEnabled="true" fsWatcherDelayS="1">
    <device id="${id[$i]}"></device>
    <device id="${id[$other]}"></device>
  </folder>
  <device id="${id[$i]}" name="computer$i"><address>dynamic</address></device>
  <device id="${id[$other]}" name="computer$other"><address>tcp://127.0.0.1:${port[$other]}</address></device>
  <gui enabled="false" tls="false"><address>127.0.0.1:0</address></gui>
  <options>
    <listenAddress>tcp://127.0.0.1:${port[$i]}</listenAddress>
    <globalAnnounceEnabled>false</globalAnnounceEnabled>
    <localAnnounceEnabled>false</localAnnounceEnabled>
    <relaysEnabled>false</relaysEnabled>
    <natEnabled>false</natEnabled>
    <announceLANAddresses>false</announceLANAddresses>
    <stunKeepaliveStartS>0</stunKeepaliveStartS>
    <urAccepted>-1</urAccepted>
    <urSeen>3</urSeen>
    <crashReportingEnabled>false</crashReportingEnabled>
    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
    <startBrowser>false</startBrowser>
    <reconnectionIntervalS>1</reconnectionIntervalS>
  </options>
</configuration>
XML
  HOME=$root/home$i syncthing serve --home="$root/st$i" --no-browser --no-restart --no-upgrade \
    --logfile="$root/st$i.log" >/dev/null 2>&1 &
  pids+=($!)
done

# Runs the driver as computer $1.
on() {
  local i=$1; shift
  HOME=$root/home$i XDG_CONFIG_HOME=$root/home$i/.config QT_QPA_PLATFORM=offscreen \
    "$driver" --bank "$root/home$i/bank.mdb" "$@"
}

# Waits until `on $1 show $2` prints $3, syncing computer $1 meanwhile.
wait_for() {
  local i=$1 question=$2 want=$3 got
  while ((SECONDS < deadline)); do
    on "$i" --folder "$root/sync$i" sync 2>/dev/null || true
    got=$(on "$i" show "$question")
    [[ $got == "$want" ]] && { echo "computer $i: $question = $got"; return 0; }
    sleep 1
  done
  echo "computer $i never saw $question = $want (last: $got)" >&2
  for j in 1 2; do echo "--- syncthing $j" >&2; tail -20 "$root/st$j.log" >&2 || true; done
  return 1
}

mapfile -t questions < <(on 1 first-questions 2)
((${#questions[@]} == 2)) || { echo "the bank has too few questions" >&2; exit 1; }
q1=${questions[0]} q2=${questions[1]}

# Computer 2 starts carrying first; computer 1 answers q1 twice.
on 2 --folder "$root/sync2" sync
before=$(on 2 show "$q1")
on 1 --folder "$root/sync1" answer "$q1" A
on 1 --folder "$root/sync1" answer "$q1" B
want=$(on 1 show "$q1")
[[ $want != "$before" ]] || { echo "the answers did not change computer 1's bank" >&2; exit 1; }
wait_for 2 "$q1" "$want"

# And back: computer 2 answers q2.
on 2 --folder "$root/sync2" answer "$q2" C
wait_for 1 "$q2" "$(on 2 show "$q2")"
echo "both computers converged"
