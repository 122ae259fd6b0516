#pragma once
// Faults of the machine for tests that must also run as root: a test body run in a child
// process as an unprivileged user (file permissions then apply), or with a full disk (a
// small tmpfs where the machine lets us mount one, else a file size limit).
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <sys/statvfs.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

constexpr uid_t UnprivilegedId = 65534;

// Runs body in a forked child; the test fails when body records a failure or the child dies.
inline void InChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    body();
    std::fflush(nullptr);
    ::_exit(testing::Test::HasFailure() ? 1 : 0);  // no destructors: the parent owns the folders
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

// In a child: gives the folders to the unprivileged user and becomes that user, when root.
inline void BecomeUnprivileged(std::initializer_list<std::string> folders) {
  if (::geteuid() != 0) return;
  for (const std::string& f : folders) {
    ASSERT_EQ(::chown(f.c_str(), UnprivilegedId, UnprivilegedId), 0) << f;
    for (const auto& e : std::filesystem::recursive_directory_iterator(f))
      ASSERT_EQ(::lchown(e.path().c_str(), UnprivilegedId, UnprivilegedId), 0) << e.path();
  }
  ASSERT_EQ(::setgroups(0, nullptr), 0);
  ASSERT_EQ(::setgid(UnprivilegedId), 0);
  ASSERT_EQ(::setuid(UnprivilegedId), 0);
}

// In a child: mounts an empty tmpfs on folder in a mount namespace of the child's own (so it
// goes with the child); false where the machine does not allow it.
inline bool MountPrivateTmpfs(const std::string& folder) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  if (uid != 0) {
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64m") == 0;
}

// Whether a child can mount a private tmpfs here (see MountPrivateTmpfs); a test whose
// cases need one skips, saying why, where none can be mounted:
//   if (!CanMountPrivateTmpfs()) GTEST_SKIP() << "no tmpfs can be mounted here";
inline bool CanMountPrivateTmpfs() {
  char folder[] = "/tmp/orvella-mount-XXXXXX";
  if (!::mkdtemp(folder)) return false;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(MountPrivateTmpfs(folder) ? 0 : 1);
  int status = -1;
  const bool can = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  ::rmdir(folder);
  return can;
}

// In a child: folder becomes a disk with room for about freeBytes more after setup() has
// filled it: a private tmpfs (setup then writes into the empty tmpfs). Where mounting is not
// allowed, files cannot grow beyond freeBytes instead (writes then fail with EFBIG rather
// than ENOSPC). Returns which one it made.
inline std::string MakeDiskFull(const std::string& folder, size_t freeBytes, const std::function<void()>& setup) {
  const bool mounted = MountPrivateTmpfs(folder);
  setup();
  if (mounted) {
    struct statvfs st{};
    EXPECT_EQ(::statvfs(folder.c_str(), &st), 0);
    const size_t used = (st.f_blocks - st.f_bfree) * st.f_frsize;
    const std::string size = "size=" + std::to_string(used + freeBytes);
    EXPECT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT, size.c_str()), 0);
    return "tmpfs";
  }
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit small{};
  ::getrlimit(RLIMIT_FSIZE, &small);
  small.rlim_cur = freeBytes;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  return "file size limit";
}

// In a child: folder becomes a read-only disk holding what setup() wrote there (a private
// tmpfs made read-only afterwards); false where mounting is not allowed.
inline bool MakeReadOnlyDisk(const std::string& folder, const std::function<void()>& setup) {
  const bool mounted = MountPrivateTmpfs(folder);
  setup();
  return mounted && ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
