#!/usr/bin/env bash
# Screenshots of the history list's rows: text, link, file, a group of nine files and an image,
# with one row selected (Down) and another under the pointer, in both panel styles and both
# languages; then the quick-key digits (Alt held), a search without a match, an empty history and
# a copied secret (masked);
# on a private Xvfb with openbox. Writes PNGs to screenshots/out/.
# OVELIN_BUILD_DIR picks another build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${OVELIN_BUILD_DIR:-build}
out="$root/screenshots/out"
mkdir -p "$out"

if [ "$build" = build ]; then
    cmake --preset default >/dev/null
fi
cmake --build "$build" --target ovelin >/dev/null

source scripts/xsession.sh
ovelin_x_start
work=$(mktemp -d)
owner_pid=""
cleanup() {
    ovelin_stop
    [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null
    ovelin_x_stop
    rm -rf "$work"
}
trap cleanup EXIT
xsetroot -solid '#5b7a99' 2>/dev/null || true


# Offers the clipboard as another application would: one xclip serving one target.
# Starts Ovelin in <home>, hides the panel shown at start-up, then opens it with the shortcut
# at a known place.
start_with_panel_open() {
    ovelin_start "$1" "$root/$build/src/ovelin"
    sleep 1
    xdotool mousemove 1500 900 click 1
    sleep 0.5
    xdotool mousemove 200 100 key ctrl+super+v
    sleep 1
}

offer() { # type, then the bytes on stdin
    [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null
    xclip -quiet -selection clipboard -t "$1" <&0 >/dev/null 2>&1 &
    owner_pid=$!
    sleep 1.4
}

# Files to copy: real ones, so that previews can be made.
files="$work/files"
mkdir -p "$files"
convert -size 640x400 gradient:'#f6d365-#fda085' "$files/sunset.png"
printf 'Quarterly numbers\n' >"$files/Quarterly report 2024.pdf"
for name in notes.md todo.txt budget.xlsx photo.jpg slides.odp draft.docx logo.png readme.txt archive.zip; do
    printf 'x' >"$files/$name"
done
convert -size 300x300 xc:'#4a90d9' "$files/photo.jpg"
convert -size 300x300 xc:'#7ed321' "$files/logo.png"

# An empty history shows a hint with the shortcut; taken first, while nobody owns the clipboard.
for language in en pt; do
    home="$work/$language-empty"
    mkdir -p "$home/config/Ovelin" "$home/data" "$home/cache"
    printf '[General]\nselectedLanguage=%s\n' "$language" >"$home/config/Ovelin/Ovelin.conf"
    start_with_panel_open "$home"
    import -window root -crop 460x660+190+90 +repage "$out/empty-$language.png"
    ovelin_stop
done

seed="$work/seed"
mkdir -p "$seed/config" "$seed/data" "$seed/cache"
ovelin_start "$seed" "$root/$build/src/ovelin"
printf '%s' "Meeting notes: ship the release on Friday, review the translations first, then tag the build and write the announcement for the mailing list." | offer text/plain
printf '%s' "https://www.debian.org/releases/bookworm/" | offer text/plain
printf 'file://%s\n' "$files/Quarterly report 2024.pdf" | offer text/uri-list
for name in notes.md todo.txt budget.xlsx photo.jpg slides.odp draft.docx logo.png readme.txt archive.zip; do
    printf 'file://%s\n' "$files/$name"
done | sed 's/ /%20/g' | offer text/uri-list
offer image/png <"$files/sunset.png"
printf '%s' "Olá! Segue o endereço da reunião de amanhã." | offer text/plain
ovelin_stop
kill "$owner_pid" 2>/dev/null || true
owner_pid=""

for language in en pt; do
    for style in classic modern; do
        home="$work/$language-$style"
        mkdir -p "$home/config/Ovelin" "$home/cache"
        cp -r "$seed/data" "$home/data"
        {
            echo "[General]"
            echo "appearance_style=$style"
            echo "selectedLanguage=$language"
            [ "$style" = modern ] && echo "ovelinWindowHeight=640"
        } >"$home/config/Ovelin/Ovelin.conf"
        start_with_panel_open "$home"
        xdotool key Down
        # The pointer rests over the fourth row.
        xdotool mousemove 330 395
        sleep 0.8
        import -window root -crop 460x$([ "$style" = modern ] && echo 700 || echo 660)+190+90 +repage \
            "$out/list-$style-$language.png"
        crop="460x$([ "$style" = modern ] && echo 700 || echo 660)+190+90"
        # Alt held: the first nine rows show their quick-key digit.
        xdotool keydown alt
        sleep 0.5
        import -window root -crop "$crop" +repage "$out/quickkeys-$style-$language.png"
        xdotool keyup alt
        # A search that matches nothing says so.
        xdotool type --delay 40 "zzqx"
        sleep 0.5
        import -window root -crop "$crop" +repage "$out/nomatch-$style-$language.png"
        ovelin_stop
    done
done

# A copied secret shows its kind and last four characters; it is never in the file, so it is
# copied while the panel's Ovelin runs.
for language in en pt; do
    home="$work/$language-secret"
    mkdir -p "$home/config/Ovelin" "$home/cache"
    cp -r "$seed/data" "$home/data"
    printf '[General]\nselectedLanguage=%s\n' "$language" >"$home/config/Ovelin/Ovelin.conf"
    ovelin_start "$home" "$root/$build/src/ovelin"
    sleep 1
    xdotool mousemove 1500 900 click 1
    printf '%s' "export GITHUB_TOKEN=ghp_16C7e42F292c6912E7710c838347Ae178B4a" | offer text/plain
    xdotool mousemove 200 100 key ctrl+super+v
    sleep 1
    import -window root -crop 460x660+190+90 +repage "$out/secret-$language.png"
    ovelin_stop
done

echo "Screenshots written to $out:"
ls "$out"/list-* "$out"/quickkeys-* "$out"/nomatch-* "$out"/empty-* "$out"/secret-*
