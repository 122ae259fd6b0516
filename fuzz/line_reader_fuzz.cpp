// The line reader over arbitrary bytes: it ends, never yields a line holding a line feed,
// and gives back every byte that is not a line end (before a Ctrl-Z at a line start).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "store/utlTextFileRdr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never freed: the exit handler still needs it.
  static const std::string& path = *[] {
    std::string name = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    name += "/orvella-fuzz-lines-XXXXXX";
    const int fd = ::mkstemp(name.data());
    FUZZ_CHECK(fd >= 0);
    ::close(fd);
    std::atexit([] { ::unlink(path.c_str()); });
    return new std::string(name);
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    std::fclose(f);
  }
  TutlTextFileRdr reader(path, true);
  FUZZ_CHECK(reader.Opened());
  size_t kept = 0;
  std::string line;
  while (reader.ReadLine(line)) {
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    kept += line.size();
  }
  size_t lineBytes = 0;
  for (char c : bytes) lineBytes += c != '\n' && c != '\r';
  FUZZ_CHECK(kept <= lineBytes);
  if (bytes.find('\x1A') == std::string::npos && bytes.find('\n') != std::string::npos) FUZZ_CHECK(kept == lineBytes);
  return 0;
}
