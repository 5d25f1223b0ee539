# The environment Debian's emscripten needs, for the scripts that build for the browser (sourced).
#
# emcc runs its JavaScript optimizer under the machine's node, and that optimizer loads Debian's acorn
# (node-acorn). A node from elsewhere does not search Debian's module folder, so emcc fails in that step
# ("acorn-optimizer.js ... failed") until NODE_PATH names it. The system libraries (libc, libc++, libGL…)
# come prebuilt in the package's own cache, /usr/share/emscripten/cache, which its configuration freezes:
# nothing is built or downloaded into it, so it needs no EM_CACHE and no write access.

acorn_json=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
if [[ -z $acorn_json ]]; then
  echo "$(basename "$0"): Debian's node-acorn is missing (bash scripts/bootstrap.sh --web installs it)" >&2
  exit 1
fi
node_modules=$(dirname "$(dirname "$acorn_json")")
case ":${NODE_PATH:-}:" in
  *":$node_modules:"*) ;;
  *) export NODE_PATH=$node_modules${NODE_PATH:+:$NODE_PATH} ;;
esac
unset acorn_json node_modules

# CMake runs some checks' programs (emscripten's CheckTypeSize reads a type's size from the exit status)
# under node. emcmake's own choice, node --experimental-wasm-threads, is refused by a newer node, whose
# exit status 9 then stands for every size; and emscripten's loader finds such a node's fetch, which
# cannot read a file path. Pass this to every emcmake run.
emcmake_emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"
