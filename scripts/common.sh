# Shared by the scripts beside it, which source it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}

# Prints the packages of the named groups of packages.txt.
packages_of() {
    local group
    for group; do
        sed -n "/^\[$group\]/,/^\$/{/^[a-z]/p}" "$root/scripts/packages.txt"
    done
}

# Installs what is missing of the named groups. Where that cannot be done, says what is needed.
install_packages() {
    local package missing=() sudo=()
    if ! command -v apt-get >/dev/null; then
        echo "Bravolen needs your system's equivalents of these Debian packages:" $(packages_of "$@") >&2
        return
    fi
    for package in $(packages_of "$@"); do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing missing packages: ${missing[*]}" >&2
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -qq --no-install-recommends "${missing[@]}"
}

# build TESTS [TARGET...]: configures with the tests ON or OFF, and builds the targets (by default all).
build() {
    local tests=$1
    shift
    cmake -S "$root" -B "$build_dir" -G Ninja --log-level=WARNING \
        -DBRAVOLEN_TESTS="$tests" -DBRAVOLEN_SANITIZE="${SANITIZE:-}" >/dev/null
    cmake --build "$build_dir" --parallel "$jobs" --target "${@:-all}"
}
