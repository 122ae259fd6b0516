#pragma once
// A library of 39,999 songs (400 artists, 10 albums each, 10 songs an album but the last),
// shared by the benchmarks.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/Songs.h"

constexpr int BenchSongs = 39999;

// Names that do not arrive in sorted order, with mixed case.
inline std::string BenchName(const char* kind, int i) {
  const unsigned h = static_cast<unsigned>(i) * 2654435761u;
  std::string s = std::string(h % 3 == 0 ? "the " : "") + kind + " " + std::to_string(h % 100000) + " " +
                  std::to_string(i);
  if (h % 2) s[0] = static_cast<char>(std::toupper(s[0]));
  return s;
}

// Fills the store; with files, every song also gets an (empty) file under root.
inline void FillLibrary(TSongs& songs, const std::string& root, bool files) {
  int n = 0;
  for (int a = 0; a < 400 && n < BenchSongs; ++a) {
    const std::string artist = BenchName("artist", a);
    for (int b = 0; b < 10 && n < BenchSongs; ++b) {
      const std::string album = BenchName("album", a * 10 + b);
      const std::string folder = root + "/" + std::to_string(a) + "/" + std::to_string(b);
      if (files) std::filesystem::create_directories(folder);
      for (int s = 0; s < 10 && n < BenchSongs; ++s, ++n) {
        const std::string name = BenchName("song", n) + ".mp3";
        const std::string path = folder + "/" + std::to_string(s) + ".mp3";
        if (files) std::ofstream(path).put('x');
        songs.StoreSong(artist, album, name, path, (n % 3 == 0) ? "Rock,Pop" : (n % 3 == 1 ? "Jazz" : ""));
      }
    }
  }
}

// The song list of a large library: artists of 25 albums of 20 songs (2,000 artists at a
// million songs), every other song with attributes, names in no sorted order.
inline std::string LargeSongList(int songs) {
  std::string text;
  text.reserve(static_cast<size_t>(songs) * 110);
  for (int i = 0; i < songs; ++i) {
    const int artist = i / 500, album = i / 20 % 25, track = i % 20 + 1;
    const std::string song = (track < 10 ? "0" : "") + std::to_string(track) + " " + BenchName("song", i) + ".mp3";
    text += BenchName("artist", artist) + ", " + BenchName("album", artist * 25 + album) + ", " + song + ", \\" +
            std::to_string(artist) + "\\" + std::to_string(album) + "\\" + song;
    if (i % 2 == 0) text += i % 4 == 0 ? ", Rock,Pop" : ", Jazz";
    text += "\r\n";
  }
  return text;
}
