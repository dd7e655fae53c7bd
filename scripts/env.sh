# Sourced by run.sh, test.sh and fuzz.sh: shared build environment.
# ccache keys on paths relative to the source root so that a clone in another
# folder (CI) reuses the same cache.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
jobs="$(nproc 2>/dev/null || echo 2)"
