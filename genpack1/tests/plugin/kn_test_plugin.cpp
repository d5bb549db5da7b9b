// A small library that the library-binding tests load at run time.
extern "C" __attribute__((visibility("default"))) int kn_test_plugin_answer() {
    return 42;
}
