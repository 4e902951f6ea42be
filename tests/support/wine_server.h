// The Wine server of the prefix WINEPREFIX names, kept alive for as long as the object lives.
#pragma once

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

}  // namespace tolmarin::e2e
