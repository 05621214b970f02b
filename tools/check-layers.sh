#!/usr/bin/env bash
# Includes point down: core sees core; render sees core and render; widgets see all.
# Core files may not include QtGui or QtWidgets headers; render files no QtWidgets ones.
# Across areas, a file includes only headers of its own area or of areas below it, in the
# order src/CMakeLists.txt gives its layer (sv_area_order).
set -euo pipefail
cd "$(dirname "$0")/.."

gui='#include <(QtGui/|QtWidgets/|QtPrintSupport/)?Q(Image|Pixmap|Painter|Color|Font|TextDocument|TextCursor|Widget|Application|GuiApplication|Icon|Brush|Pen|Printer|Screen|Window|Transform|Polygon|PainterPath|Region|Palette|Cursor|Movie|ImageReader|ImageWriter|KeyEvent|MouseEvent|Dialog|MainWindow)\b'
widgets='#include <(QtWidgets/|QtPrintSupport/)?Q(Widget|Application|Dialog|MainWindow|Label|PushButton|TreeView|Menu|ToolBar|StatusBar|Printer|PrintDialog|ScrollArea|AbstractScrollArea|LineEdit|MessageBox|FileDialog)\b'
fail=0

core_files=$(git ls-files 'src/*.cpp' 'src/*.h' | grep -vE '/(render|widgets)/' | grep -vE '^src/(svreader|svthumbnail)/' || true)
render_files=$(git ls-files 'src/*/render/*' || true)

for f in $core_files; do
    if grep -nE "$gui" "$f" >/dev/null; then
        echo "$f: a core file includes a GUI header:"; grep -nE "$gui" "$f"; fail=1
    fi
    if grep -nE '#include "[a-z_]+/(render|widgets)/' "$f" >/dev/null; then
        echo "$f: a core file includes a render or widgets header"; fail=1
    fi
done
for f in $render_files; do
    if grep -nE "$widgets" "$f" >/dev/null; then
        echo "$f: a render file includes a widgets header:"; grep -nE "$widgets" "$f"; fail=1
    fi
    if grep -nE '#include "[a-z_]+/widgets/' "$f" >/dev/null; then
        echo "$f: a render file includes a widgets header"; fail=1
    fi
done

# "<layer> <areas...>" for each layer, the default order where a layer has none of its own.
default_order=$(sed -nE 's/^sv_area_order\(([a-z_ ]+)\)$/\1/p' src/CMakeLists.txt)
orders=""
for layer in core render widgets; do
    own=$(sed -nE "s/^sv_area_order\\(LAYER $layer ([a-z_ ]+)\\)\$/\\1/p" src/CMakeLists.txt)
    orders+="$layer ${own:-$default_order};"
done
if [ -z "$default_order" ]; then
    echo "src/CMakeLists.txt: no area order (sv_area_order)"; exit 1
fi
area_files=$(git ls-files 'src/*.cpp' 'src/*.h' | grep -vE '^src/(svreader|svthumbnail)/' || true)
# shellcheck disable=SC2086
if ! awk -v orders="$orders" '
    BEGIN {
        n = split(orders, lines, ";")
        for (i = 1; i <= n; ++i) {
            m = split(lines[i], words, " ")
            for (j = 2; j <= m; ++j) rank[words[1], words[j]] = j - 1
        }
    }
    FNR == 1 {
        split(FILENAME, parts, "/")
        area = parts[2]
        own = parts[3] == "render" || parts[3] == "widgets" ? parts[3] : "core"
    }
    /^#include "[a-z_]+\// {
        split(substr($0, 11), inc, "/")
        if ((own, inc[1]) in rank && rank[own, inc[1]] > rank[own, area]) {
            printf "%s:%d: area %s includes a header of the higher area %s\n", FILENAME, FNR, area, inc[1]
            bad = 1
        }
    }
    END { exit bad }' $area_files; then
    fail=1
fi
exit $fail
