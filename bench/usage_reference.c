/* The least a program can do for the usage path: print the same text. */
#include <stdio.h>

int main(void) {
    printf("Usage: Pagetrim PID [MinSize, MaxSize]\n"
           "\tPID = decimal value of the process ID you want to alter.\n"
           "\tMinSize, MaxSize = what they say!\n");
    return 1;
}
