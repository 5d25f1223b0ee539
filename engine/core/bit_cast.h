#pragma once
// std::bit_cast where the C++ library has it; the same copy of bits where it does not yet (the
// browser build's libc++ 14).
#include <bit>
#include <cstring>
#include <type_traits>

namespace mervak {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
#endif

}  // namespace mervak
