#!/usr/bin/env bash
# The Debian packages of another architecture (scripts/build_packages.sh
# --arch ARCH), as far as this machine can judge them without installing them:
# labelled with the architecture in their names and control files, their
# programs and library built for it, the library in its multiarch folder, the
# dependencies computed against its libraries, lintian without error or warning.
#   cross_packages_test.sh <build dir> arm64|armhf
set -euo pipefail
build=$(cd "$1" && pwd)
arch=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^#define KESTRUNE_VERSION "\(.*\)"$/\1/p' "$root/include/kestrune/kestrune.h")
major=${version%%.*}
triplet=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
case $arch in
  arm64) machine=AArch64 ;;
  armhf) machine=ARM ;;
  *) echo "usage: $0 <build dir> arm64|armhf" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "cross packages ($arch): $*" >&2
  exit 1
}

packages=()
for name in "libkestrune$major" libkestrune-dev kestrune-tools; do
  package=$build/${name}_${version}_$arch.deb
  [ -f "$package" ] || fail "no $(basename "$package") in $build: $(cd "$build" && ls ./*.deb 2>/dev/null | tr '\n' ' ')"
  [ "$(dpkg-deb -f "$package" Architecture)" = "$arch" ] ||
    fail "$(basename "$package") says Architecture: $(dpkg-deb -f "$package" Architecture)"
  packages+=("$package")
done
echo "packages: $(cd "$build" && ls ./*_"$arch".deb | tr '\n' ' ')"

runtime=${packages[0]}
runtime_files=$(dpkg-deb -c "$runtime")
dev_files=$(dpkg-deb -c "${packages[1]}")
grep -q " ./usr/lib/$triplet/libkestrune.so.$version\$" <<<"$runtime_files" ||
  fail "libkestrune$major has no usr/lib/$triplet/libkestrune.so.$version"
grep -q "usr/lib/$triplet/libkestrune.so -> libkestrune.so.$major" <<<"$dev_files" ||
  fail "libkestrune-dev has no usr/lib/$triplet/libkestrune.so link"
grep -q "usr/lib/$triplet/pkgconfig/kestrune.pc" <<<"$dev_files" ||
  fail "libkestrune-dev has no usr/lib/$triplet/pkgconfig/kestrune.pc"
echo "library folder: usr/lib/$triplet"

# Every ELF file is the target's.
for package in "${packages[0]}" "${packages[2]}"; do
  dpkg-deb -x "$package" "$work/root"
done
while IFS= read -r file; do
  header=$(readelf -h "$file" 2>/dev/null) || continue
  grep -q "Machine: *$machine\$" <<<"$header" || fail "${file#"$work/root"} is not built for $machine"
done < <(find "$work/root" -type f)
echo "programs and library: $machine"

# The dependencies come from the target's own libraries (dpkg-shlibdeps).
for package in "${packages[0]}" "${packages[2]}"; do
  depends=$(dpkg-deb -f "$package" Depends)
  for wanted in 'libc6 (>=' 'libstdc++6 (>=' 'libpugixml1v5 (>=' 'libexpat1 (>='; do
    grep -qF "$wanted" <<<"$depends" || fail "$(basename "$package"): no computed dependency $wanted ($depends)"
  done
done
grep -qF 'libjpeg62-turbo (>=' <<<"$(dpkg-deb -f "$runtime" Depends)" ||
  fail "libkestrune$major: no computed dependency on libjpeg62-turbo"
echo "libkestrune$major depends on: $(dpkg-deb -f "$runtime" Depends)"

echo "lintian:"
status=0
lintian --fail-on error,warning --display-info "${packages[@]}" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root' "$work/lintian.log" | sed 's/^/  /' || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"
