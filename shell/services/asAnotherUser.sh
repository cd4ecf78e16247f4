#!/bin/sh
# Runs the test program $1 (further arguments go to it) as the user nobody, started by runuser as
# a user's own program is, when ctest runs as root (as CI does): the file writes are then held to
# what a user who is not root may do, in every test of the program. The program runs from a copy
# in a folder of its own, since the build folder need not be open to that user. Run as any other
# user, it is skipped (status 77): the program's own run is already that user's.
set -eu
if [ "$(id -u)" != 0 ]; then echo "skipped: not run as root, so already run as a user other than root"; exit 77; fi
program="$1"; shift
folder="$(mktemp -d -p /tmp)"  # not under TMPDIR, which may be closed to that user
trap 'rm -rf "$folder"' EXIT
chmod 755 "$folder"
# its temporary folder too, shared as /tmp is, wherever the caller's TMPDIR points
mkdir "$folder/tmp"
chmod 1777 "$folder/tmp"
export TMPDIR="$folder/tmp"
cp "$program" "$folder/"
copy="$folder/$(basename "$program")"
chmod 755 "$copy"
echo "as: $(runuser -u nobody -- id)"
cd "$folder"
runuser -u nobody -- "$copy" "$@"
