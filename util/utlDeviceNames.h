#pragma once
// The names a device's file system takes. Phones, SD cards, USB sticks and car players are
// formatted FAT32 or exFAT (NTFS now and then), which refuse some characters that Linux names
// may hold, trailing dots and blanks, and names over 255 UTF-16 units. A name they refuse is
// mapped to one they take, the same way every time, so that a file copied once is found
// again under its mapped name. On a file system that takes every name nothing is mapped.
#include <cstddef>
#include <string>
#include <string_view>

struct TDeviceNames {
  // Refuses : ? * " < > | \ and control characters, and drops trailing dots and blanks; such
  // file systems also take two names that differ only in letter case for one.
  bool Restricted = false;
  // Refuses letters beyond ASCII as well (some FAT drivers).
  bool AsciiOnly = false;
  // The longest name, in UTF-16 units; names are also kept within 255 bytes.
  size_t MaxUnits = 255;
};

// The rules of the file system that holds folder (or its nearest existing parent): known
// Linux file systems take every name; FAT, exFAT and NTFS are restricted; of any other (FUSE,
// network) a name holding refused characters is tried in folder and removed again.
TDeviceNames DeviceNamesOf(const std::string& folder);

// name (one path component, UTF-8) as the device takes it: each refused character, and each
// byte that is not UTF-8, becomes "_"; trailing dots and blanks are dropped; a name too long
// is shortened keeping its extension; a name left empty becomes "_".
std::string DeviceName(std::string_view name, const TDeviceNames& rules);
// Each component of a relative path ("Artist/Album/Song.mp3") mapped by DeviceName.
std::string DevicePath(std::string_view relative, const TDeviceNames& rules);
// The key under which two mapped names are one name on the device (letter case folded where
// the device folds it).
std::string DeviceNameKey(std::string_view mapped, const TDeviceNames& rules);
