/* A DLL needs code of some kind; the tests read only its version block. */
int pagex_test_dll(void) { return 0; }
