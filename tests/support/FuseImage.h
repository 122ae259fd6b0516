#pragma once
// A FAT or exFAT file system for a test: an image file made with mkfs.vfat / mkfs.exfat and
// mounted through FUSE (fusefat; exfat-fuse over a loop device, which it needs), unmounted and
// freed at the end. Mount says why when this machine cannot do it.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

class TFuseImage {
public:
  enum TKind { Fat, ExFat };

  TFuseImage(TKind kind, std::string image, std::string mountPoint)
      : FKind(kind), FImage(std::move(image)), FMountPoint(std::move(mountPoint)) {}
  ~TFuseImage() {
    Unmount(false);
    if (!FLoop.empty()) Run("losetup", {"-d", FLoop});
  }
  TFuseImage(const TFuseImage&) = delete;
  TFuseImage& operator=(const TFuseImage&) = delete;

  const char* Name() const { return FKind == Fat ? "FAT" : "exFAT"; }
  const std::string& MountPoint() const { return FMountPoint; }

  // Makes the file system (once) and mounts it; false with why otherwise.
  bool Mount(std::string& why) {
    struct stat st;
    if (::stat("/dev/fuse", &st) != 0) return Refuse(why, "/dev/fuse is missing");
    const char* mkfs = FKind == Fat ? "mkfs.vfat" : "mkfs.exfat";
    const char* fuse = FKind == Fat ? "fusefat" : "mount.exfat-fuse";
    for (const char* tool : {mkfs, fuse, "fusermount"})
      if (Which(tool).isEmpty()) return Refuse(why, std::string(tool) + " is not installed (scripts/deps.sh)");
    std::filesystem::create_directories(FMountPoint);
    // A server still writing back after a lazy unmount holds the image.
    for (int i = 0; i < 200 && ServerRuns(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(FImage)) {
      std::ofstream(FImage).close();
      std::filesystem::resize_file(FImage, 48 << 20);
      if (Run(mkfs, {FImage}) != 0) return Refuse(why, std::string(mkfs) + " failed");
    }
    std::string device = FImage;
    if (FKind == ExFat) {
      if (FLoop.empty()) {
        QProcess p;
        p.start(QStringLiteral("losetup"), {"-f", "--show", QString::fromStdString(FImage)});
        if (!p.waitForFinished(20000) || p.exitCode() != 0) return Refuse(why, "no loop device for exfat-fuse");
        FLoop = p.readAllStandardOutput().trimmed().toStdString();
      }
      device = FLoop;
    }
    const int rc = FKind == Fat ? Run(fuse, {"-o", "rw+", device, FMountPoint}) : Run(fuse, {device, FMountPoint});
    if (rc != 0 || !Mounted()) return Refuse(why, std::string(fuse) + " could not mount the image");
    FMounted = true;
    return true;
  }

  // Unmounts; lazily: the mount point is let go at once, as when a device is pulled out.
  void Unmount(bool lazy) {
    if (!FMounted) return;
    Run("fusermount", {lazy ? "-uz" : "-u", FMountPoint});
    // The FUSE server ends once it has written back what it holds.
    for (int i = 0; i < 200 && Mounted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!lazy) {
      for (int i = 0; i < 100 && ServerRuns(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FMounted = false;
  }

  bool Mounted() const {
    QProcess p;
    p.start(QStringLiteral("mountpoint"), {"-q", QString::fromStdString(FMountPoint)});
    return p.waitForFinished(10000) && p.exitCode() == 0;
  }

private:
  static QString Which(const char* tool) {
    QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (found.isEmpty()) found = QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/sbin", "/usr/sbin"});
    return found;
  }
  static int Run(const char* tool, const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);  // fusefat talks on its output
    QString program = Which(tool);
    if (program.isEmpty()) return -1;
    p.start(program, list);
    if (!p.waitForFinished(30000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // Whether a FUSE server still serves our image (it has written everything once it ends).
  bool ServerRuns() const {
    if (FKind == ExFat && FLoop.empty()) return false;
    QProcess p;
    p.start(QStringLiteral("pgrep"), {"-f", QString::fromStdString(FKind == Fat ? FImage : FLoop)});
    return p.waitForFinished(10000) && p.exitCode() == 0;
  }
  static bool Refuse(std::string& why, std::string text) {
    why = std::move(text);
    return false;
  }

  TKind FKind;
  std::string FImage, FMountPoint, FLoop;
  bool FMounted = false;
};
