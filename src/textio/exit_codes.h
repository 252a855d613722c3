// Every exit code the program can end with, in one place.
#pragma once

namespace coax::exitcode {

inline constexpr int success = 0;
inline constexpr int singularSystem = 1;  // no results: the equations are singular
inline constexpr int inputEnded = 2;      // input ended inside an acceptance loop
inline constexpr int pathNotFound = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int diskWriteError = 101;
inline constexpr int invalidNumber = 106;
inline constexpr int deviceFaultBase = 150;  // 150..162: 150 + the device's fault number
inline constexpr int writeProtected = 150;
inline constexpr int writeFault = 160;
inline constexpr int readFault = 161;
inline constexpr int generalFailure = 162;
inline constexpr int divisionByZero = 200;
inline constexpr int floatingOverflow = 205;
inline constexpr int invalidOperation = 207;
inline constexpr int interrupted = 255;

}  // namespace coax::exitcode
