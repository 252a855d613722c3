// The yardstick for the cost of a run: a C++ program that starts, loads the
// C++ runtime the way coaxstress does, and ends without writing anything.
#include <iostream>

int main() { return 0; }
