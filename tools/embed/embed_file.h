// What both embedding tools need: reading an asset whole and writing the generated source safely.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tolmarin::embed {

inline bool read_file(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Written in one go so that a failed run leaves no half file for the build to pick up.
inline bool write_atomically(const std::string& path, const std::string& text) {
  const std::string temporary_path = path + ".tmp";
  {
    std::ofstream file(temporary_path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) return false;
  }
  return std::rename(temporary_path.c_str(), path.c_str()) == 0;
}

}  // namespace tolmarin::embed
