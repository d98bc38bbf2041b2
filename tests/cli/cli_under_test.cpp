// The tool's portable part, built into the test executable too: the tests run
// RunCli in-process, and the build links the tests with the core libraries only.
#include "cli/cli.cpp"
