#!/usr/bin/env bash
# tools/screenshot.sh [OUT.png [DRIVER]]: a screenshot of Lumivex with the sample drawing, taken
# on a virtual X server of 1024 x 768 (Xvfb) with ImageMagick's import. DRIVER, the desktop test
# program (default build/tests/app_desktop/test_desktop_app), starts Lumivex there, chooses
# " DXF" and picks samples/house.dxf in the file dialog as a person would, and says when the
# drawing is on screen; once the screenshot is taken, it checks that the screenshot shows the
# window's pixels, and only then does the screenshot become OUT.png. OUT.png defaults to docs/desktop-house.png, the README's picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/desktop-house.png}")
driver=$(realpath -m "${2:-$root/build/tests/app_desktop/test_desktop_app}")
drawn="lumivex-screenshot: drawn"
wait_seconds=60

if [[ -z ${LUMIVEX_ON_VIRTUAL_SERVER:-} ]]; then
  for tool in xvfb-run import; do
    if ! command -v "$tool" >/dev/null; then
      echo "screenshot: skipped, $tool is not installed (tools/deps.sh installs it)"
      exit 0
    fi
  done
  if [[ ! -x $driver ]]; then
    echo "screenshot: $driver is missing; build it with: cmake --build build --target test_desktop_app" >&2
    exit 1
  fi
  LUMIVEX_ON_VIRTUAL_SERVER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out" "$driver"
fi

# On the virtual server. The driver talks to us on its standard output and input.
mkdir -p "$(dirname "$out")"
partial="$out.partial.png"
coproc DRIVER {
  LUMIVEX_SCREENSHOT="$partial" QT_QPA_PLATFORM=xcb exec "$driver" \
    --gtest_filter='*ScreenshotShowsTheDrawnSample' 2>&1
}
driver_pid=$DRIVER_PID
exec {from_driver}<&"${DRIVER[0]}" {to_driver}>&"${DRIVER[1]}"

taken=
while IFS= read -r -t "$wait_seconds" -u "$from_driver" line; do
  printf '%s\n' "$line"
  if [[ $line == "$drawn" ]]; then
    # -strip: no time stamps, so that the same picture makes the same file.
    import -window root -strip "png:$partial" && taken=1
    break
  fi
done
trap '' PIPE # a driver that ended early no longer listens
echo "${taken:+taken}" >&"$to_driver" 2>/dev/null || true
cat <&"$from_driver"
status=0
wait "$driver_pid" || status=$?
if [[ -z $taken ]]; then
  echo "screenshot: no screenshot was taken" >&2
  status=1
elif [[ $status -eq 0 ]]; then
  # Only a screenshot that showed the window's pixels replaces the earlier one.
  mv "$partial" "$out"
  echo "screenshot: $out"
fi
rm -f "$partial"
exit "$status"
