#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree as a desktop sees it: the
# programs, the desktop entry, the file types, the icon, the thumbnailer and the manual
# pages, which must say what --help says.
#   install_tree_test.sh BUILD_DIR SAMPLE.svp
set -euo pipefail
build=$1
sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
share=$prefix/share
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

# Programs.
for program in svreader svptool svthumbnail; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done

# Desktop entry: valid, and naming an installed program and icon.
entry=$share/applications/svreader.desktop
if [ -f "$entry" ]; then
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$exec_program" ] || fail "Exec names '$exec_program', not an installed program"
    grep -q '^Exec=.* %f$' "$entry" || fail "Exec does not take the file (%f)"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon '$icon' is not installed"
    grep -q '^MimeType=.*application/x-svp;' "$entry" || fail "the entry does not open application/x-svp"
else
    fail "no desktop entry"
fi

# Icon: the SVG and each PNG at the size of its folder.
png_size() { # prints "WIDTH HEIGHT" from the PNG header
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
is_png() {
    [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ]
}
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/svreader.png
    if [ -f "$png" ] && is_png "$png"; then
        [ "$(png_size "$png")" = "$size $size" ] || fail "$png is $(png_size "$png")"
    else
        fail "no PNG icon of $size pixels"
    fi
done

# File types: the package declares the globs and the signature, and the database compiled
# from it holds them.
package=$share/mime/packages/svreader.xml
grep -q '<mime-type type="application/x-svp">' "$package" || fail "no application/x-svp type"
grep -q '<glob pattern="\*.svp"/>' "$package" || fail "no *.svp glob"
grep -q '<glob pattern="\*.svo"/>' "$package" || fail "no *.svo glob"
grep -q '<match type="string" offset="0" value="Zorv - Scrivolo v"/>' "$package" ||
    fail "no magic rule for the signature"
report=$(XDG_DATA_DIRS=$share update-mime-database "$share/mime" 2>&1) || fail "update-mime-database failed: $report"
[ -z "$report" ] || fail "update-mime-database: $report"
grep -q 'application/x-svp:\*\.svp' "$share/mime/globs2" || fail "*.svp missing from globs2"
grep -q 'application/x-svo:\*\.svo' "$share/mime/globs2" || fail "*.svo missing from globs2"
grep -qa 'Zorv - Scrivolo v' "$share/mime/magic" || fail "the signature is missing from magic"

# Thumbnailer: the entry's command, run as a file manager runs it, without a display, in
# an empty home; it writes the PNG asked for and nothing else.
thumbnailer=$share/thumbnailers/svreader.thumbnailer
command=$(sed -n 's/^Exec=//p' "$thumbnailer")
grep -q '^MimeType=.*application/x-svp;' "$thumbnailer" || fail "the thumbnailer does not take application/x-svp"
mkdir -p "$work/home" "$work/out" "$work/runtime"
chmod 700 "$work/runtime"
run_thumbnailer() { # INPUT OUTPUT SIZE; prints the exit code
    local line=${command//%s/$3}
    line=${line//%i/\'$1\'}
    line=${line//%o/\'$2\'}
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        PATH="$prefix/bin:$PATH" sh -c "exec $line" 2>/dev/null
    echo $?
    set -e
}
for size in 128 256; do
    rc=$(run_thumbnailer "$sample" "$work/out/thumb.png" "$size")
    if [ "$rc" = 0 ] && is_png "$work/out/thumb.png"; then
        read -r width height < <(png_size "$work/out/thumb.png")
        longest=$((width > height ? width : height))
        [ "$longest" = "$size" ] || fail "the thumbnail asked at $size is ${width}x${height}"
    else
        fail "the thumbnailer gave $rc for the sample at $size"
    fi
    rm -f "$work/out/thumb.png"
done
head -c 2000 "$sample" >"$work/damaged.svp"
printf 'not a Publication' >"$work/text.svp"
for damaged in damaged text; do
    rc=$(run_thumbnailer "$work/$damaged.svp" "$work/out/$damaged.png" 128)
    [ "$rc" = 2 ] || fail "the $damaged book gave exit code $rc, not 2"
done
[ -z "$(ls -A "$work/out")" ] || fail "refused books left files: $(ls -A "$work/out")"
[ -z "$(ls -A "$work/home")" ] || fail "the thumbnailer wrote into the home folder"

# Manual pages: they render without a warning, and say what --help says: every usage and
# switch line of the help stands in the page, and the page names no switch the help lacks.
switches() { grep -oE '(^|[][ |(])--?[a-z][a-z-]*' | sed 's/^[][ |(]//' | sort -u; }
for program in svreader svptool svthumbnail; do
    page=$share/man/man1/$program.1.gz
    if [ ! -f "$page" ]; then
        fail "no manual page for $program"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program.1: $warnings"
    # One line of the page per line of the synopsis or per option, without its indent.
    text=$(LC_ALL=C MANWIDTH=1000 man -l "$page" 2>/dev/null | sed -E 's/^[ \t]+//; s/[ \t]+/ /g')
    help=$("$prefix/bin/$program" --help)
    while IFS= read -r line; do
        line=${line#usage: }
        syntax=$(printf '%s' "$line" | sed -E 's/^ +//; s/ {2,}.*//')
        [ -n "$syntax" ] || continue
        awk -v s="$syntax" 'index($0, s) == 1 { found = 1 } END { exit !found }' <<<"$text" ||
            fail "$program.1 has no line for '$syntax' of --help"
    done < <(grep -E "^(usage: | +$program | +-)" <<<"$help")
    extra=$(comm -13 <(switches <<<"$help") <(switches <<<"$text"))
    [ -z "$extra" ] || fail "$program.1 names switches --help does not: $extra"
done

[ "$failures" = 0 ] || exit 1
echo "installed tree checked"
