// without-unnamed-files PROGRAM [ARGUMENT...]: runs the program as on a file
// system that has no unnamed files. A seccomp filter answers every open
// with O_TMPFILE with EOPNOTSUPP, as such a file system does; everything
// else passes. Exit 125 says the filter could not be set.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

#if defined(__x86_64__)
#define NATIVE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define NATIVE_ARCH AUDIT_ARCH_AARCH64
#endif

namespace {

// The O_TMPFILE bit itself: the flag also carries O_DIRECTORY.
constexpr unsigned tmpfileBit = O_TMPFILE & ~O_DIRECTORY;

bool refuseUnnamedFiles() {
#ifdef NATIVE_ARCH
#ifdef __NR_open
  constexpr unsigned openCall = __NR_open;
#else
  constexpr unsigned openCall = ~0u;  // only openat exists
#endif
  sock_filter program[] = {
      /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCH, 0, 7),
      /* 2 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      /* 3 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 3, 0),
      /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, openCall, 0, 4),
      // open: the flags are the second argument (its low half)
      /* 5 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
      /* 6 */ BPF_JUMP(BPF_JMP | BPF_JA, 1, 0, 0),
      // openat: the third
      /* 7 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      /* 8 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, tmpfileBit, 1, 0),
      /* 9 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      /* 10 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
  };
  const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: without-unnamed-files PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  if (!refuseUnnamedFiles()) {
    std::perror("without-unnamed-files: no seccomp filter");
    return 125;
  }
  execv(argv[1], argv + 1);
  std::perror("without-unnamed-files: exec");
  return 127;
}
