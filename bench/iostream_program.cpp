// The yardstick of earlier measurements: a C++ program that starts the C++
// streams, as any program including <iostream> does, and ends without
// writing anything. coaxstress starts no streams; the difference between
// this program and the trivial one is what they cost.
#include <iostream>

int main() { return 0; }
