// Real devices for the tests of full and read-only file systems: a user and
// mount namespace (unshare -Urm) in which an ordinary process may mount a
// tiny tmpfs. Where the kernel or the system refuses that, the tests say why
// and skip.
#pragma once

#include <optional>
#include <string>

namespace coax::testing {

// The program's path on PATH, if it is there and executable.
std::optional<std::string> findOnPath(const std::string& name);

// Why namespaces with a tmpfs and a read-only bind mount cannot be made
// here, or nothing when they can. Probed once.
std::optional<std::string> whyNamespacesAreUnavailable();

}  // namespace coax::testing
