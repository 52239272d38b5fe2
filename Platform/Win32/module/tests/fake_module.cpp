// A tiny shared object for the loader tests.
extern "C" int test_module_answer() { return 42; }
extern "C" int brisal_ordinal_1() { return 1; }
