// The names a FAT or exFAT device takes: the mapping of names it refuses, and which folders
// are held to it.
#include "util/utlDeviceNames.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace {

// Only Restricted is set here; the tests use this as the FAT or exFAT rule set and change one more
// field on a copy, such as AsciiOnly or MaxUnits.
TDeviceNames Fat() {
  TDeviceNames rules;
  rules.Restricted = true;
  return rules;
}

// Counts the UTF-16 code units of a UTF-8 string. Continuation bytes (10xxxxxx) add nothing, a
// lead byte of 0xF0 or more starts a four-byte character and adds two, and any other lead byte
// adds one. For example "a", then F0 9F 8E B5, then "b" gives 1 + 2 + 1 = 4.
size_t Utf16Units(const std::string& s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

TEST(DeviceNames, RefusedNamesMapToNamesTheDeviceTakes) {
  const std::string long200(200, 'n');
  const std::string longAccents = std::string(100, 'a') + std::string(60, 'x');
  struct Case {
    const char* what;
    std::string name, mapped;
  } cases[] = {
      {"colon", "AC:DC", "AC_DC"},
      {"question mark", "Why?.mp3", "Why_.mp3"},
      {"quotes", "Say \"Hi\".mp3", "Say _Hi_.mp3"},
      {"every refused character", "a*b<c>d|e\\f", "a_b_c_d_e_f"},
      {"control character", std::string("tab\there"), "tab_here"},
      {"trailing dot", "Vol. 1.", "Vol. 1"},
      {"trailing blanks and dots", "Live . . ", "Live"},
      {"nothing left", "...", "_"},
      {"non-ASCII stays", "Sigur Rós – Ágætis byrjun", "Sigur Rós – Ágætis byrjun"},
      {"bytes that are not UTF-8", std::string("Caf\xE9.mp3"), "Caf_.mp3"},
      {"a plain name stays", "01 Lanterns.mp3", "01 Lanterns.mp3"},
      {"200 characters stay", long200 + ".mp3", long200 + ".mp3"},
  };
  // Each case is checked three ways: the mapping itself, that mapping the result again changes
  // nothing, and that the default TDeviceNames leaves the original name as it was.
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceName(c.name, Fat()), c.mapped) << c.what;
    EXPECT_EQ(DeviceName(c.mapped, Fat()), c.mapped) << c.what << ": mapping twice changes nothing";
    EXPECT_EQ(DeviceName(c.name, TDeviceNames{}), c.name) << c.what << ": a file system that takes every name";
  }
  TDeviceNames ascii = Fat();
  ascii.AsciiOnly = true;
  // The two-byte "ö" becomes a single "_", so a whole character is replaced and not each of its
  // bytes; the colon is refused as well.
  EXPECT_EQ(DeviceName("Björk: Homogenic", ascii), "Bj_rk_ Homogenic");
  // Each path part is mapped on its own: the slashes stay, and the trailing dot of the middle
  // folder goes just as it would at the end of a name.
  EXPECT_EQ(DevicePath("AC:DC/Back in Black./Hells Bells?.mp3", Fat()), "AC_DC/Back in Black/Hells Bells_.mp3");
  EXPECT_EQ(DevicePath("AC:DC/Back in Black./Hells Bells?.mp3", TDeviceNames{}), "AC:DC/Back in Black./Hells Bells?.mp3");
}

TEST(DeviceNames, ALongNameIsShortenedKeepingItsExtension) {
  // 250 characters of two bytes each: within Linux's 255 bytes only when shortened, and
  // within 255 UTF-16 units.
  std::string name;
  for (int i = 0; i < 125; ++i) name += "\xC3\xA9";  // é
  name += ".flac";
  TDeviceNames rules = Fat();
  const std::string mapped = DeviceName(name, rules);
  EXPECT_LE(mapped.size(), 255u);
  EXPECT_EQ(mapped.substr(mapped.size() - 5), ".flac");
  // The first ten bytes are five whole é characters, so shortening removes characters at the end
  // of the stem, before the extension.
  EXPECT_EQ(mapped.substr(0, 10), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  EXPECT_EQ(DeviceName(mapped, rules), mapped);
  // Shortening is stable: mapping the shortened name again, or the long name a second time, gives
  // the same result.
  EXPECT_EQ(DeviceName(name, rules), mapped) << "the same every time";
  // A device that takes fewer units: cut on a whole character, extension kept.
  rules.MaxUnits = 64;
  // 40 'a' plus one four-byte character (two units) plus 40 'b' plus ".mp3" makes 86 UTF-16 units,
  // 22 over the limit of 64, so the stem must lose at least 22 units.
  const std::string cut = DeviceName(std::string(40, 'a') + "\xF0\x9F\x8E\xB5" + std::string(40, 'b') + ".mp3", rules);
  EXPECT_LE(Utf16Units(cut), 64u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".mp3");
  EXPECT_EQ(cut.substr(0, 40), std::string(40, 'a'));
}

TEST(DeviceNames, TwoNamesThatDifferInCaseAreOneOnTheDevice) {
  // Under the FAT rules the key folds case, so two paths that differ only in case give one key;
  // without restrictions the keys stay apart.
  EXPECT_EQ(DeviceNameKey("/x/ABBA/Gold.mp3", Fat()), DeviceNameKey("/x/Abba/gold.mp3", Fat()));
  EXPECT_NE(DeviceNameKey("/x/ABBA/Gold.mp3", TDeviceNames{}), DeviceNameKey("/x/Abba/gold.mp3", TDeviceNames{}));
}

TEST(DeviceNames, AFolderOnALinuxFileSystemTakesEveryName) {
  TempDir dir;
  // The folder does not exist yet, and DeviceNamesOf still returns rules for it.
  const TDeviceNames rules = DeviceNamesOf(dir.str() + "/not/made/yet");
  EXPECT_FALSE(rules.Restricted);
  EXPECT_FALSE(rules.AsciiOnly);
}

}  // namespace
