#!/usr/bin/env bash
# Proves that the sanitizer pass still reports a leak in our own code: the
# canary must fail with exactly one leak, its own 16 bytes, named by the
# function that made it. More means the suppressions let driver noise through;
# none means they hide our leaks.
# Usage: leak-canary.sh CANARY_EXECUTABLE
set -uo pipefail

case "${LSAN_OPTIONS:-}" in
*suppressions=*) ;;
*)
    echo "FAIL: LSAN_OPTIONS names no suppressions; run through ./scripts/test"
    exit 1
    ;;
esac

report="$("$1" 2>&1)"
status=$?
echo "$report"
fail() {
    echo "FAIL: $*"
    exit 1
}
[ "$status" -ne 0 ] || fail "the leak went unreported (exit status 0)"
grep -q 'Direct leak of 16 byte(s) in 1 object(s)' <<<"$report" || fail "our 16-byte leak is not reported"
grep -q 'leakFromGameCode' <<<"$report" || fail "the report does not name the function that leaked"
grep -q 'SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s)' <<<"$report" ||
    fail "expected exactly our one leak"
echo "leak canary: reported as expected"
