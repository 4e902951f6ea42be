// The viewer's caption, by which its window is found when it does not give its process id.
#pragma once

#include <string_view>

namespace tolmarin::bench {

constexpr std::string_view kCaption =
    "Tolmarin            SpaceBar + - / * mouse           ESC to Quit";

}  // namespace tolmarin::bench
