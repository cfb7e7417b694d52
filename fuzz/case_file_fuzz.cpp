// The case-file reader on arbitrary bytes: it either refuses them with a
// CaseFileError or reads a case that writes back and reads again the same.

#include "case_file.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace solmet::casefile;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Case c;
    try {
        c = read_case(bytes);
    } catch (const CaseFileError&) {
        return 0;
    }
    std::string again;
    try {
        again = write_case(c);
        // Texts that were not valid UTF-8 are replaced on writing; what is
        // written must read back as itself from then on.
        const Case once = read_case(again);
        if (read_case(write_case(once)) != once) std::abort();
    } catch (const CaseFileError&) {
        std::abort(); // what the program writes, it must read
    }
    return 0;
}
