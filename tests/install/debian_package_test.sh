#!/usr/bin/env bash
# Makes the .deb with CPack and checks what a package manager will see: computed
# dependencies, a description, the installed files under /usr, no maintainer scripts.
#   debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$(ls "$work"/*.deb)
info=$(dpkg-deb -I "$deb")
depends=$(dpkg-deb -f "$deb" Depends)
# Computed by dpkg-shlibdeps from the programs' libraries, beside the plug-ins named by hand.
for library in libqt6core6 libqt6gui6 libqt6widgets6 libdeflate0 libjpeg62-turbo libc6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q "qt6-qpa-plugins" <<<"$depends" || fail "Depends lacks the platform plug-ins"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
scripts=$(grep -oE '\b(preinst|postinst|prerm|postrm|triggers)\b' <<<"$info" || true)
[ -z "$scripts" ] || fail "maintainer scripts in the package: $scripts"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/svreader ./usr/bin/svptool ./usr/bin/svthumbnail \
    ./usr/share/applications/svreader.desktop ./usr/share/mime/packages/svreader.xml \
    ./usr/share/thumbnailers/svreader.thumbnailer \
    ./usr/share/icons/hicolor/scalable/apps/svreader.svg \
    ./usr/share/icons/hicolor/48x48/apps/svreader.png \
    ./usr/share/man/man1/svreader.1.gz ./usr/share/man/man1/svptool.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
unexpected=$(grep -vE '^\./usr/(bin|share/(applications|mime|thumbnailers|icons|man))(/|$)|^\./(usr/(share/)?)?$' <<<"$contents" || true)
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

[ "$failures" = 0 ] || exit 1
echo "package checked: $(basename "$deb")"
