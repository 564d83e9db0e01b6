/* A module with per-thread words of its own in the initial-exec model, as a
 * driver or another extension a process loads at run time may have: glibc
 * gives them from the few hundred bytes it keeps for all such libraries of
 * the process, and the binding's must still fit beside them. */
__thread char lumoTestStaticTlsWords[512] __attribute__((tls_model("initial-exec")));

char* lumo_test_static_tls_words(void) { return lumoTestStaticTlsWords; }
