#!/usr/bin/env bash
# Includes point down: core sees core; render sees core and render; widgets see all.
# Core files may not include QtGui or QtWidgets headers; render files no QtWidgets ones.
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
exit $fail
