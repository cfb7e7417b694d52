// The case-file reader on arbitrary bytes: it either refuses them with a
// CaseFileError or reads a case that writes back and reads again the same;
// and the verdict every front end gives on a case that reads either refuses
// it with a CaseFileError or names what it lacks, and changes nothing but the
// spelling of its shape.

#include "case_file.hpp"
#include "case_verdict.hpp"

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
    Case judged = c;
    try {
        const CaseVerdict verdict = judge_case(judged, {"Phos-Chek MVP-Fx", "Phos-Chek 259-Fx"});
        if (verdict.complete() != verdict.message().empty()) std::abort();
        judged.shape = c.shape;
        if (judged != c) std::abort();
    } catch (const CaseFileError& e) {
        if (e.field().empty() || e.problem().empty()) std::abort(); // a verdict names its field
    }
    return 0;
}
