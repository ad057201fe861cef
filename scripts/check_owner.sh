#!/usr/bin/env bash
# Refuses to build where the builder would leave files that the clone's owner cannot replace: as root in a user's
# clone, or in build folders that someone else made.
#
# usage: check_owner.sh
set -euo pipefail
cd "$(dirname "$0")/.."

owner=$(stat -c %U .)
if ((EUID == 0)) && [[ $(stat -c %u .) != 0 ]]; then
    cat >&2 <<END
This clone is $owner's, and root does not build in it: $owner could not build here again.
Run make as $owner; when packages are missing, sudo asks for the password to install them.
END
    exit 1
fi

foreign=$(find build -path build/install -prune -o ! -user "$EUID" -print -quit 2>/dev/null || true)
if [[ -n $foreign ]]; then
    echo "$foreign is $(stat -c %U "$foreign")'s, and this build could not replace it. Remove the build folders with" \
        "make clean, or as their owner where that fails (sudo rm -rf build, for root's), and run make again." >&2
    exit 1
fi
