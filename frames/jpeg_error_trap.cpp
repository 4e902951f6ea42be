// The trap's callbacks: libjpeg calls them from its C code, so they leave by longjmp only.
#include "frames/jpeg_error_trap.h"

#include <cstddef>
#include <type_traits>

namespace tolmarin {
namespace {

static_assert(std::is_standard_layout_v<JpegErrorTrap> && offsetof(JpegErrorTrap, manager) == 0,
              "libjpeg's err pointer must also point at the whole trap");

[[noreturn]] void jump_back(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  (*info->err->format_message)(info, trap->message);
  std::longjmp(trap->jump, 1);
}

// Level -1 is the warning about corrupt data.
void fail_on_corrupt_data(j_common_ptr info, int level) {
  if (level < 0) jump_back(info);
}

}  // namespace

jpeg_error_mgr* install_error_trap(JpegErrorTrap& trap, CorruptData corrupt) {
  jpeg_std_error(&trap.manager);
  trap.manager.error_exit = jump_back;
  if (corrupt == CorruptData::kFail) trap.manager.emit_message = fail_on_corrupt_data;
  trap.message[0] = '\0';
  return &trap.manager;
}

}  // namespace tolmarin
