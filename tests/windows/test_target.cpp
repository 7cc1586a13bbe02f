// A live Windows process for the end-to-end tests: prints its process id,
// then waits until its standard input closes.
#include <cstdio>
#include <windows.h>

int main() {
    std::printf("%lu\n", GetCurrentProcessId());
    std::fflush(stdout);
    char received;
    DWORD count = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(in, &received, 1, &count, nullptr) && count == 1) {
    }
    return 0;
}
