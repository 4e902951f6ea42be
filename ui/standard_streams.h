// The standard streams made safe to use however the program was started. One implementation per
// platform: ui/standard_streams_<platform>.cpp.
#pragma once

namespace tolmarin {

// First thing in main, before anything opens a file or a connection.
void make_standard_streams_safe();

}  // namespace tolmarin
