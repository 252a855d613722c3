#include "app/information.h"
#include "app/run_program.h"

int main(int argc, char** argv) {
  if (const auto code = coax::answerInformationRequest(argc, argv)) return *code;
  return coax::runProgram();
}
