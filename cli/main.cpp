/*
 * Passes the arguments through and makes PagetrimMain's result the exit status.
 */
#include "cli/pagetrim_main.h"

int main(int argc, char** argv) {
    return PagetrimMain(argc, argv);
}
