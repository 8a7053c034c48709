#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (run as root, or with sudo).
#   setup.sh          everything: both builds, the tests, Wine
#   setup.sh demo     only what the Linux library and the simulated terminal need
#   setup.sh packages only what scripts/build_packages.sh needs
#   setup.sh cross    what build_packages.sh --arch arm64|armhf needs, and qemu-user
#   setup.sh list [demo|packages|cross]  prints those packages, a line each, and installs nothing
set -euo pipefail
demo_packages=(cmake ninja-build g++ make pkg-config libpugixml-dev)
# The configuration file is judged well formed by expat.
demo_packages+=(libexpat1-dev)
# The library decodes JPEG pictures with libjpeg-turbo.
demo_packages+=(libjpeg62-turbo-dev)
# Receipt pictures: FreeType, libpng and the monospace font they are drawn in.
demo_packages+=(libfreetype-dev libpng-dev fonts-dejavu-core)
# Their barcodes and 2-D codes are encoded by libzint.
demo_packages+=(libzint-dev)
# The package build: Debian's build flags and CPack's packing (dpkg-dev, file),
# the tools' manual pages, the Python wheel made offline.
package_build_packages=("${demo_packages[@]}" dpkg-dev file help2man python3-pip python3-setuptools python3-wheel)
packages=("${package_build_packages[@]}" libturbojpeg0-dev libgtest-dev googletest libbenchmark-dev clang-format
  g++-mingw-w64-i686 binutils-mingw-w64-i686 dpkg-dev wine wine32 python3
  clang libclang-rt-14-dev
  valgrind)
# The session page is looked at in a headless browser.
packages+=(chromium)
packages+=(python3-pil)  # Pillow beside the bitmap benchmark (bench/bitmap_compare.sh)
packages+=(imagemagick)  # the picture tests' ImageMagick BMPs
packages+=(libjpeg-turbo-progs)  # jpegtran: the picture tests' progressive JPEG with a scan script of its own
packages+=(zbar-tools)  # zbarimg reads the drawn barcodes and QR codes back
packages+=(nodejs)      # the outside ESC/POS generators of the receipt fixtures, with npm
# The packaging suite: the C# example, lintian, the Windows kit's listing, the
# tools' manual pages.
packages+=(mono-mcs mono-runtime lintian unzip help2man)
# The Python example installed as a package, offline: pip with Debian's
# setuptools and wheel.
packages+=(python3-pip python3-setuptools python3-wheel)
# The packaging test's fresh Debian root for the packages (it installs what it
# needs there, python3-venv for the wheel among it).
packages+=(debootstrap)
# The Windows import library (llvm-dlltool), and a Visual C++ style link of the
# kit's C API with clang and lld-link.
packages+=(llvm lld)
# The x64 DLL and its tests under 64-bit Wine (wine64 beside wine32: one
# prefix runs both), and Wine's Windows headers for the Visual C++ style client.
packages+=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 libwine-dev)
# The arm64 and armhf packages: Debian's cross compilers and the target's own
# development packages beside the machine's (multiarch); qemu-user for their
# tests (binfmt-support registers it where the kernel lets it).
cross_architectures=(arm64 armhf)
cross_libraries=(libpugixml-dev libexpat1-dev libjpeg62-turbo-dev libfreetype-dev libpng-dev
  libgtest-dev libbenchmark-dev libturbojpeg0-dev)
cross_packages=("${package_build_packages[@]}" qemu-user qemu-user-binfmt binfmt-support)
for arch in "${cross_architectures[@]}"; do
  cross_packages+=("crossbuild-essential-$arch")
  for library in "${cross_libraries[@]}"; do cross_packages+=("$library:$arch"); done
done
packages+=("${cross_packages[@]}")
if [ "${1:-}" = list ]; then
  case ${2:-} in
    demo) printf '%s\n' "${demo_packages[@]}" ;;
    packages) printf '%s\n' "${package_build_packages[@]}" ;;
    cross) printf '%s\n' "${cross_packages[@]}" ;;
    *) printf '%s\n' "${packages[@]}" ;;
  esac
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
install_missing() {  # package...
  local missing=() p arch
  for p in "$@"; do
    arch=""
    [ "$p" = wine32 ] && arch=":i386"
    dpkg-query -W -f='${Status}' "$p$arch" 2>/dev/null | grep -q "install ok installed" || missing+=("$p$arch")
  done
  if [ "${#missing[@]}" -gt 0 ] || [ -n "${need_update:-}" ]; then
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  if [ "${#missing[@]}" -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
# The target architectures of the cross builds, known to dpkg and apt.
add_cross_architectures() {
  local arch
  for arch in "${cross_architectures[@]}"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
      need_update=1
    fi
  done
}
case ${1:-} in
  demo) install_missing "${demo_packages[@]}"; exit 0 ;;
  packages) install_missing "${package_build_packages[@]}"; exit 0 ;;
  cross) add_cross_architectures; install_missing "${cross_packages[@]}"; exit 0 ;;
esac
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi
add_cross_architectures
# Debian's pugixml and expat sources, for the Windows build: deb-src must be enabled.
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    "${sudo_cmd[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    echo "deb-src http://deb.debian.org/debian bookworm main" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kestrune-src.list >/dev/null
  fi
  need_update=1
fi
install_missing "${packages[@]}"
# Those generators, from the npm registry at pinned versions, into out/npm.
"$(dirname "$0")/../tests/generators/install.sh"
# An ordinary user in the dialout group, as a checkout runs: the tests that run
# the library against the simulators run as this user as well as root.
if ! id -u kestrune-tester >/dev/null 2>&1; then
  "${sudo_cmd[@]}" useradd --create-home --groups dialout --shell /bin/bash kestrune-tester
fi
