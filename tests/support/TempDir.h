#pragma once
// A temporary folder removed at the end of the test, and a settings folder pointed at it.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Names of the entries of folder, sorted.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(folder)) r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

class TempDir {
public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("orvella-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string file(const std::string& rel) const { return (path_ / rel).string(); }
  // Writes bytes to rel, creating folders on the way; returns the full path.
  std::string write(const std::string& rel, const std::string& bytes) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
private:
  std::filesystem::path path_;
};

// Points XDG_CONFIG_HOME at a fresh folder for the life of the object.
class TempSettings {
public:
  TempSettings() : old_(std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "") {
    setenv("XDG_CONFIG_HOME", dir_.str().c_str(), 1);
  }
  ~TempSettings() {
    if (old_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
  }
  // The Orvella settings folder inside it, with a trailing "/".
  std::string folder() const { return dir_.str() + "/Orvella/"; }
  const TempDir& dir() const { return dir_; }
private:
  TempDir dir_;
  std::string old_;
};

// Points XDG_RUNTIME_DIR at a private temporary folder, so the tests never meet a
// running copy of the program.
class RuntimeDir {
public:
  RuntimeDir() {
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    old_ = old ? old : "";
    had_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", dir_.str().c_str(), 1);
  }
  ~RuntimeDir() {
    if (had_) setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
  std::string str() const { return dir_.str(); }
private:
  TempDir dir_;
  std::string old_;
  bool had_ = false;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
