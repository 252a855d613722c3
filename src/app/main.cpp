#include "app/run_program.h"

int main() { return coax::runProgram(); }
