#!/usr/bin/env bash
# For bitmap_working_files_test: what another local user can leave where a
# checkout prints pictures. For each kind and each working-file name a folder
# of its own that every user may write (sticky, as /tmp), holding at that name:
# a link to one of the checkout's own files (written later by the test, of the
# working file's length and of another), a dangling link (whose target the
# test never makes), an empty folder, a
# FIFO, or a file of the other user's. Also FIFOs and folders named as
# pictures, and a clean folder. Planted as nobody when run as root; as
# ourselves otherwise, without the other user's file.
#   plant_working_files.sh <folder>
set -euo pipefail
top=$1
rm -rf "$top"
mkdir -p "$top/victims" "$top/clean" "$top/pictures"
if [ "$(id -u)" = 0 ]; then
  as_other() { setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups "$@"; }
else
  as_other() { "$@"; }
fi
for name in jpgbmp24.bmp monochrome.bmp; do
  for kind in link_same link_other dangling directory fifo other_user; do
    folder=$top/$kind-$name
    mkdir "$folder"
    chmod 1777 "$folder"
    case $kind in
      link_* | dangling) as_other ln -s "$top/victims/$kind-$name" "$folder/$name" ;;
      directory) as_other mkdir "$folder/$name" ;;
      fifo) as_other mkfifo "$folder/$name" ;;
      other_user)
        if [ "$(id -u)" = 0 ]; then
          as_other sh -c 'umask 022 && echo "the other user'\''s file" >"$1"' sh "$folder/$name"
        fi
        ;;
    esac
  done
done
mkfifo "$top/pictures/fifo.jpg" "$top/pictures/fifo.bmp"
mkdir "$top/pictures/folder.jpg" "$top/pictures/folder.bmp"
