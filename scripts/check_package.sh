#!/usr/bin/env bash
# Builds the .deb and checks the desktop file, the AppStream metadata and the package with the
# ecosystem's validators (installed here only: neither ./run nor ./test needs them).
set -euo pipefail
cd "$(dirname "$0")/.."
validators=(desktop-file-utils appstream lintian)
missing=()
for p in "${validators[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
scripts/deps.sh
scripts/build.sh
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/qiming_*.deb | head -1)
status=0
echo "== desktop-file-validate packaging/org.qiming.Qiming.desktop"
desktop-file-validate packaging/org.qiming.Qiming.desktop || status=1
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net build/packaging/org.qiming.Qiming.metainfo.xml || status=1
echo "== lintian $deb"
lintian --fail-on error "$deb" || status=1
echo "== Depends"
dpkg-deb -f "$deb" Depends
exit $status
