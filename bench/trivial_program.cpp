// The yardstick for the cost of a run: a program that starts and ends
// without doing anything. It includes no <iostream>, since coaxstress
// starts no iostreams either; what it costs is the process start alone.
int main() { return 0; }
