// A second small library for the library-binding tests: it answers the same
// entry point with its own value and has one export the first one lacks.
extern "C" __attribute__((visibility("default"))) int kn_test_plugin_answer() {
    return 7;
}

extern "C" __attribute__((visibility("default"))) int kn_test_plugin_second_only() {
    return 2;
}
