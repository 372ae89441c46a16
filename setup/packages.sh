# The Debian packages that ./run-sample and ./run-tests need, and their
# install; both scripts source this file, so the list lives here only.

# Building the programs.
sample_packages="g++ cmake ninja-build"
# Besides those: GoogleTest; tmux for the terminal tests; the package and
# manual page checks (groff itself comes in groff-base) and lintian; clang
# for its sanitizer build and the fuzz targets; the Windows cross-build and
# its run under Wine, packed as a zip; the 64-bit Arm cross-build and its
# run under qemu-user; rpmbuild and rpmlint for the RPM; zsh and fish, which
# load the completions.
# shellcheck disable=SC2034 # read by the scripts that source this
test_packages="$sample_packages googletest libgtest-dev tmux dpkg-dev groff-base man-db lintian \
clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix wine wine64 zip unzip \
g++-aarch64-linux-gnu qemu-user rpm rpmlint zsh fish"

# missing_packages PACKAGE...: those of PACKAGE not fully installed, on one
# line. One removed with its configuration files left behind is missing too.
missing_packages() {
  missing=
  for pkg in "$@"; do
    [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] ||
      missing="$missing $pkg"
  done
  echo "${missing# }"
}

# install_packages SCRIPT PACKAGE...: installs the missing ones with apt-get
# when run as root; anyone else gets the line to run and SCRIPT stops, before
# anything is built.
install_packages() {
  script=$1
  shift
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "$script: no dpkg-query, so not a Debian system: not checking for packages"
    return 0
  fi
  missing=$(missing_packages "$@")
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" != 0 ]; then
    echo "$script: Debian packages missing; as root, run: apt-get install $missing" >&2
    exit 1
  fi
  echo "$script: installing missing Debian packages: $missing"
  log=$(mktemp)
  # shellcheck disable=SC2086
  if ! { apt-get update &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -o Dpkg::Options::=--force-confdef \
      -o Dpkg::Options::=--force-confold $missing; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "$script: apt-get could not install: $missing" >&2
    exit 1
  fi
  rm -f "$log"
}
