#!/usr/bin/env bash
# What the README and docs/ name is there: every page and heading a link points at, every path of
# the tree, every program they run from the build and every target they build.
set -uo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# A heading's anchor, as the forges make it.
anchors() { grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ //' | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 -]//g; s/ /-/g'; }

for doc in "$root/README.md" "$root"/docs/*.md; do
    name="${doc#"$root"/}"
    dir="$(dirname "$doc")"
    while read -r link; do
        page="${link%%#*}"
        anchor=""
        [[ "$link" == *#* ]] && anchor="${link#*#}"
        file="$doc"
        [ -n "$page" ] && file="$dir/$page"
        if [ ! -e "$file" ]; then
            fail "$name links to $page, which is not there"
        elif [ -n "$anchor" ] && ! anchors "$file" | grep -qx -- "$anchor"; then
            fail "$name links to #$anchor, no heading of ${file#"$root"/}"
        fi
    done < <(grep -oE '\]\([^)]+\)' "$doc" | sed -E 's/^\]\((.*)\)$/\1/' | grep -vE '^[a-z]+:')

    while read -r path; do
        [ -e "$root/$path" ] || fail "$name names $path, which is not there"
    done < <(grep -oE '`(source|scripts|cmake|tests|tools|benchmarks|docs)/[A-Za-z0-9_./-]+`' "$doc" | tr -d '`' | sort -u)

    while read -r program; do
        [ -e "$build/${program#build/}" ] || fail "$name runs $program, which the build does not make"
    done < <(grep -oE '(^|[ `(])build/(tools|tests|benchmarks)/tessal[A-Za-z0-9_.-]*' "$doc" | sed -E 's/^[ `(]//' | sort -u)

    while read -r target; do
        [ -n "$(find "$build" -name "$target" -type f -print -quit)" ] || fail "$name builds --target $target, which the build does not make"
    done < <(grep -oE -- '--target [A-Za-z0-9_-]+' "$doc" | sed 's/--target //' | sort -u)
done
exit $failed
