#pragma once

namespace brindmoor::durud {

// Builds one visitor out of several lambdas.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

}  // namespace brindmoor::durud
