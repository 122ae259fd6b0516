#pragma once
// Short songs of every kind the iTunes edition lists, made by real encoders (sox, lame,
// flac, oggenc, opusenc, ffmpeg), some of them under another kind's extension; and what
// ffmpeg, a reader independent of TagLib, makes of a song: its tags and its decoded audio.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct EncodedSong {
  const char* name;      // the file name it gets
  const char* made;      // shell command making "$OUT" from the sine wave "$WAV"
  bool writable;         // TagLib can write its tags
};

// One of each; the misnamed ones keep their content's kind.
inline const std::vector<EncodedSong>& EncodedSongKinds() {
  static const std::vector<EncodedSong> kinds{
      {"lame.mp3", "lame --silent -b 64 \"$WAV\" \"$OUT\"", true},
      {"with id3v1.mp3", "lame --silent -b 64 --id3v1-only --ta Old --tl Old \"$WAV\" \"$OUT\"", true},
      {"aac.m4a", "ffmpeg -v error -i \"$WAV\" -c:a aac -f mp4 \"$OUT\"", true},
      {"aac.m4p", "ffmpeg -v error -i \"$WAV\" -c:a aac -f mp4 \"$OUT\"", true},
      {"aac.mp4", "ffmpeg -v error -i \"$WAV\" -c:a aac -f mp4 \"$OUT\"", true},
      {"flac.flac", "flac -s -o \"$OUT\" \"$WAV\"", true},
      {"vorbis.ogg", "oggenc -Q -o \"$OUT\" \"$WAV\"", true},
      {"oggflac.oga", "flac -s --ogg -o \"$OUT\" \"$WAV\"", true},
      {"opus.opus", "opusenc --quiet \"$WAV\" \"$OUT\"", true},
      {"pcm.wav", "cp \"$WAV\" \"$OUT\"", true},
      {"pcm.aif", "sox \"$WAV\" -t aiff \"$OUT\"", true},
      {"wmav2.wma", "ffmpeg -v error -i \"$WAV\" -c:a wmav2 -f asf \"$OUT\"", true},
      {"mp2.mpa", "ffmpeg -v error -i \"$WAV\" -c:a mp2 -f mp2 \"$OUT\"", true},
      {"adts.aac", "ffmpeg -v error -i \"$WAV\" -c:a aac -f adts \"$OUT\"", false},
      {"real.ra", "ffmpeg -v error -i \"$WAV\" -ar 8000 -c:a real_144 -f rm \"$OUT\"", false},
      {"flash.flv", "ffmpeg -v error -i \"$WAV\" -c:a libmp3lame -f flv \"$OUT\"", false},
      // Misnamed: an MP4 as .mp3 and .aac, a FLAC as .ogg, an Ogg as .flac, a WAV as .mp3.
      {"mp4 named.mp3", "ffmpeg -v error -i \"$WAV\" -c:a aac -f mp4 \"$OUT\"", true},
      {"mp4 named.aac", "ffmpeg -v error -i \"$WAV\" -c:a aac -f mp4 \"$OUT\"", true},
      {"flac named.ogg", "flac -s -o \"$OUT\" \"$WAV\"", true},
      {"ogg named.flac", "oggenc -Q -o \"$OUT\" \"$WAV\"", true},
      {"wav named.mp3", "cp \"$WAV\" \"$OUT\"", true},
  };
  return kinds;
}

inline std::string ShellQuoted(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// What a shell command prints; empty when it fails.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

// Whether every encoder the songs need is installed.
inline bool EncodersInstalled() {
  return CommandOutput("for c in sox lame flac oggenc opusenc ffmpeg ffprobe; do command -v $c >/dev/null || exit 1; done; "
                       "echo ok") == "ok\n";
}

// Makes the song of kind at path (seconds of a sine wave); false when its encoder failed.
inline bool MakeEncodedSong(const EncodedSong& kind, const std::string& path, double seconds = 0.5) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(path).parent_path());
  const std::string wav = path + ".source.wav";
  const std::string cmd = "WAV=" + ShellQuoted(wav) + " OUT=" + ShellQuoted(path) + "; sox -n -r 44100 -c 2 -b 16 \"$WAV\" synth " +
                          std::to_string(seconds) + " sine 440 && " + kind.made + " && rm -f \"$WAV\" && echo ok";
  return CommandOutput(cmd) == "ok\n";
}

// The md5 of the audio ffmpeg decodes from path; empty when it decodes nothing.
inline std::string DecodedAudioMd5(const std::string& path) {
  return CommandOutput("ffmpeg -v error -i " + ShellQuoted(path) + " -map 0:a -f md5 - 2>/dev/null");
}

// Artist and album as ffmpeg reads them (format or stream tags).
inline std::pair<std::string, std::string> FfprobeArtistAlbum(const std::string& path) {
  const std::string out = CommandOutput("ffprobe -v error -show_entries format_tags=artist,album:stream_tags=artist,album "
                                        "-of default=nw=1 " + ShellQuoted(path));
  std::pair<std::string, std::string> r;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = out.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "tag:artist" && r.first.empty()) r.first = line.substr(eq + 1);
    if (key == "tag:album" && r.second.empty()) r.second = line.substr(eq + 1);
  }
  return r;
}
