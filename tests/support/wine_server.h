// The Wine server of the prefix WINEPREFIX names, kept alive for as long as the object lives.
#pragma once

#include <string>
#include <vector>

namespace tolmarin::e2e {

class WineServer {
 public:
  // Starts the prefix's server persistent, so that Wine's own services stay up between the
  // programs a test starts. Throws std::runtime_error when WINEPREFIX is unset or the server
  // does not start.
  WineServer();
  // Ends the server and every program still running in the prefix, and waits until it is gone,
  // so that the next test starts from a prefix nothing runs in.
  ~WineServer();
  WineServer(const WineServer&) = delete;
  WineServer& operator=(const WineServer&) = delete;
};

// The desktop's dots per inch in the prefix (LogPixels, which winecfg sets as the screen
// resolution), for as long as the object lives; the setting goes again with it. The prefix is
// shared by every test, which run one at a time.
class WineDotsPerInch {
 public:
  // `loader`: Wine's loader and its arguments, as the launch runs programs. Throws
  // std::runtime_error when the registry refuses the setting.
  WineDotsPerInch(std::vector<std::string> loader, int dots_per_inch);
  ~WineDotsPerInch();
  WineDotsPerInch(const WineDotsPerInch&) = delete;
  WineDotsPerInch& operator=(const WineDotsPerInch&) = delete;

 private:
  std::vector<std::string> loader_;
};

}  // namespace tolmarin::e2e
