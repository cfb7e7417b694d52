#include "channel_slope.hpp"

namespace solmet {

std::string slope_refusal(std::string_view field, std::string_view typed) {
    // The value is echoed within bounds: a pasted page of text must not become
    // a page-long message.
    constexpr std::size_t longest = 40;
    std::string shown(typed.substr(0, longest));
    if (typed.size() > longest) shown += "...";
    return std::string(field) + ": the channel slope must lie between 1e-7 and 100 percent " +
           "(leave it empty, or 0, when it is not known); \"" + shown + "\" is outside that range.";
}

} // namespace solmet
