// Linked into the tests only in the sanitizer build. The GL and sound drivers
// keep a few allocations until the process ends and unload themselves at
// exit; once unloaded, LeakSanitizer can no longer tell their allocations from
// ours. Keeping every loaded library mapped lets the suppressions name the
// drivers precisely.
extern "C" int dlclose(void*) { return 0; }
