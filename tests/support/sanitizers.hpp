#pragma once

namespace brindmoor::test {

// Whether this build runs under the sanitizers, whose own checks need free file
// descriptors (they probe memory through a pipe): tests that use up every descriptor
// cannot run there.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace brindmoor::test
