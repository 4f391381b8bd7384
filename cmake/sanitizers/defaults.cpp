// Run-time defaults of the sanitizers, linked into every program of the sanitized build
// so that a test, or the program under a test, reports the same way however it is
// started. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS in the environment still win.

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" const char* __lsan_default_options() {
    return "suppressions=" BRINDMOOR_SANITIZERS_DIR "/lsan.supp";
}
