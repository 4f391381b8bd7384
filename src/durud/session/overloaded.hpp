#pragma once

namespace brindmoor::durud {

// Builds one visitor out of several lambdas.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

// Spelled out for clang 16, which deduces aggregate templates only with a guide.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace brindmoor::durud
