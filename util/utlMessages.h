#pragma once
// The messages the library, its rules and the file worker make for the user from parts: as
// templates, %1, %2... where a name, a path, a reason or a number goes, %n where a count
// decides the plural of a word. The core fills them in English (Compose) and needs no Qt;
// where they are shown, the programs and orvella put them into the user's language
// (ShownText in util/i18n finds the template a text was made from and translates it).
// What goes into files and the report lines other programs read stay as composed.
//
// Marked for lupdate (context "Messages"; those with %n as plural entries); without Qt the
// mark is the text itself.
#include <initializer_list>
#include <string>
#include <string_view>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
#ifndef QT_TRANSLATE_N_NOOP
#define QT_TRANSLATE_N_NOOP(scope, x) x
#endif

// The library's lock.
inline constexpr const char* MsgLibraryInUse =
    QT_TRANSLATE_NOOP("Messages", "The library is in use by another program; nothing was changed. Lock file: %1");
inline constexpr const char* MsgLockFileUnopenable = QT_TRANSLATE_NOOP(
    "Messages", "The library can only be read here; nothing was changed. Its lock file %1 cannot be opened: %2");

// Files read and written.
inline constexpr const char* MsgUnableToOpenFileBox = QT_TRANSLATE_NOOP("Messages", "Unable to open file: %1                ");
inline constexpr const char* MsgUnableToOpenFile = QT_TRANSLATE_NOOP("Messages", "Unable to open file: %1");
inline constexpr const char* MsgUnableToReadFile = QT_TRANSLATE_NOOP("Messages", "Unable to read file: %1");
inline constexpr const char* MsgUnableToRead = QT_TRANSLATE_NOOP("Messages", "Unable to read %1");
inline constexpr const char* MsgUnableToWrite = QT_TRANSLATE_NOOP("Messages", "Unable to write %1: %2");
inline constexpr const char* MsgValueHoldsLineBreak =
    QT_TRANSLATE_NOOP("Messages", "Unable to write %1: the value of %2 holds a line break");
inline constexpr const char* MsgAnotherProcessHolds = QT_TRANSLATE_NOOP("Messages", "Another process holds %1");

// Saved selections: a name refused, a line of Selections.txt that is no selection.
inline constexpr const char* MsgSelectionNeedsName = QT_TRANSLATE_NOOP("Messages", "a saved selection needs a name");
inline constexpr const char* MsgSelectionNameLineBreak =
    QT_TRANSLATE_NOOP("Messages", "the name of a saved selection cannot hold a line break");
inline constexpr const char* MsgQuoteNotClosed = QT_TRANSLATE_NOOP("Messages", "a quoted field is not closed where it should be");
inline constexpr const char* MsgOneField = QT_TRANSLATE_N_NOOP("Messages", "it has %n field, not 4 to 7");
inline constexpr const char* MsgFields = QT_TRANSLATE_N_NOOP("Messages", "it has %n fields, not 4 to 7");
inline constexpr const char* MsgSecondField = QT_TRANSLATE_NOOP("Messages", "its second field is \"%1\", not all or any");
inline constexpr const char* MsgScopeIncomplete =
    QT_TRANSLATE_NOOP("Messages", "its scope names an album without its artist or a song without its album");
inline constexpr const char* MsgEarlierLineHasName = QT_TRANSLATE_NOOP("Messages", "an earlier line has the name %1");
inline constexpr const char* MsgAttributeGone =
    QT_TRANSLATE_NOOP("Messages", "the attribute \"%1\" is no longer in the attribute list (AttribFile.txt)");
inline constexpr const char* MsgArtistGone = QT_TRANSLATE_NOOP("Messages", "the artist \"%1\" is no longer in the library");
inline constexpr const char* MsgAlbumGone = QT_TRANSLATE_NOOP("Messages", "the album \"%1\" is no longer in the library");
inline constexpr const char* MsgSongGone = QT_TRANSLATE_NOOP("Messages", "the song \"%1\" is no longer in the library");
inline constexpr const char* MsgSelectionNotRun = QT_TRANSLATE_NOOP("Messages", "The saved selection \"%1\" was not run: %2");

// The library's limits and the texts it cannot hold.
inline constexpr const char* MsgIndexOutOfBounds = QT_TRANSLATE_NOOP("Messages", "Index out of bounds");
inline constexpr const char* MsgMaxSongs = QT_TRANSLATE_NOOP("Messages", "Max Songs Exceeded");
inline constexpr const char* MsgMaxSongsPerAlbum = QT_TRANSLATE_NOOP("Messages", "Max Songs per Album: %1 %2");
inline constexpr const char* MsgMaxAlbumsPerArtist = QT_TRANSLATE_NOOP("Messages", "Max Albums per Artist: %1");
inline constexpr const char* MsgNotAddedLineBreak =
    QT_TRANSLATE_NOOP("Messages", "Not added, a name or the file name holds a line break: %1");
inline constexpr const char* MsgNotAddedNul = QT_TRANSLATE_NOOP("Messages", "Not added, a name or the file name holds a NUL byte: %1");
inline constexpr const char* MsgAttributesSupported = QT_TRANSLATE_NOOP("Messages", "Currently only %1 Attributes Supported");
inline constexpr const char* MsgAttributesNothingStored =
    QT_TRANSLATE_NOOP("Messages", "Currently only %1 Attributes Supported on a song; nothing stored for: %2");
inline constexpr const char* MsgAttributesOverflow = QT_TRANSLATE_N_NOOP(
    "Messages", "Currently only %1 Attributes Supported on a song; %n song(s) did not get them all, the first: %2");
inline constexpr const char* MsgNotReadNul =
    QT_TRANSLATE_NOOP("Messages", "Not read, a name or the file name holds a NUL byte: line %1 of %2");
inline constexpr const char* MsgNotReadNulMore =
    QT_TRANSLATE_N_NOOP("Messages", "Not read, a name or the file name holds a NUL byte: line %1 and %n more line(s) of %2");
inline constexpr const char* MsgSavedWithout = QT_TRANSLATE_N_NOOP(
    "Messages", "Song Database saved without %n song(s) whose name or file name holds a line break, the first: %1");
inline constexpr const char* MsgUnableToSaveAttributes = QT_TRANSLATE_NOOP("Messages", "Unable to save attributes.  File is: %1");
inline constexpr const char* MsgUnableToSaveAttributesHeld =
    QT_TRANSLATE_NOOP("Messages", "Unable to save attributes.  File is: %1; another process holds %2");

// Editing attributes and names.
inline constexpr const char* MsgSongAttributesGone = QT_TRANSLATE_NOOP(
    "Messages", "The attributes were not saved: the song %1 of %2 / %3 was renamed or removed by another program");
inline constexpr const char* MsgAttributeDeleted =
    QT_TRANSLATE_NOOP("Messages", "The attributes were not saved: the attribute %1 was deleted by another program");
inline constexpr const char* MsgAlbumAttributesGone =
    QT_TRANSLATE_NOOP("Messages", "The attributes were not saved: the album %1 of %2 is no longer in the library");
inline constexpr const char* MsgArtistAttributesGone =
    QT_TRANSLATE_NOOP("Messages", "The attributes were not saved: the artist %1 is no longer in the library");
inline constexpr const char* MsgRenamed = QT_TRANSLATE_NOOP("Messages", "%1 -> %2 Filename: %3");

// The file worker's copies.
inline constexpr const char* MsgCopyFailed = QT_TRANSLATE_NOOP("Messages", "ERROR! Copy %1 failed: %2.");
inline constexpr const char* MsgWriteFailed = QT_TRANSLATE_NOOP("Messages", "ERROR! Write %1 failed: %2.");
inline constexpr const char* MsgRenameFailed = QT_TRANSLATE_NOOP("Messages", "ERROR! Rename %1 failed!");
inline constexpr const char* MsgCopyingStoppedOne =
    QT_TRANSLATE_N_NOOP("Messages", "ERROR! Copy %1 failed: %2. Copying stopped, %n file not copied.");
inline constexpr const char* MsgCopyingStopped =
    QT_TRANSLATE_N_NOOP("Messages", "ERROR! Copy %1 failed: %2. Copying stopped, %n files not copied.");

// The attribute chooser's caption for one song (artist, album, name): matched only where a
// caption is shown, being too general a text for every message.
inline constexpr const char* MsgSongAttributesCaption = QT_TRANSLATE_NOOP("Messages", "%1 %2 %3 Attributes");

// The maintenance reports and the export.
inline constexpr const char* MsgNotFound = QT_TRANSLATE_NOOP("Messages", "%1 NOT found");
inline constexpr const char* MsgMissing = QT_TRANSLATE_NOOP("Messages", "%1 Missing");
inline constexpr const char* MsgNoNewSongs = QT_TRANSLATE_NOOP("Messages", "No new songs");
inline constexpr const char* MsgNoMissingSongs = QT_TRANSLATE_NOOP("Messages", "No missing songs");
inline constexpr const char* MsgNoNewSongsUnreadable =
    QT_TRANSLATE_NOOP("Messages", "No new songs: the root music folder %1 cannot be read");
inline constexpr const char* MsgChecking = QT_TRANSLATE_NOOP("Messages", "Checking %1");
inline constexpr const char* MsgCopyLine = QT_TRANSLATE_NOOP("Messages", "Copy %1  %2");
inline constexpr const char* MsgBarInName = QT_TRANSLATE_NOOP("Messages", "Not copied, a name holding \"|\" cannot be queued: %1");
inline constexpr const char* MsgClimbsOut = QT_TRANSLATE_NOOP("Messages", "Skipped, the path leads out of %1: %2");
inline constexpr const char* MsgDeviceNameTaken =
    QT_TRANSLATE_NOOP("Messages", "Not copied, on the export device its name is that of %1: %2");
inline constexpr const char* MsgExportTotal = QT_TRANSLATE_NOOP("Messages", "%1 copied, %2 skipped");
inline constexpr const char* MsgExportTotalFailed = QT_TRANSLATE_NOOP("Messages", "%1 copied, %2 skipped, %3 failed");
inline constexpr const char* MsgExportTotalNotCopied = QT_TRANSLATE_NOOP("Messages", "%1 copied, %2 skipped, %3 not copied");
inline constexpr const char* MsgExportTotalFailedNotCopied =
    QT_TRANSLATE_NOOP("Messages", "%1 copied, %2 skipped, %3 failed, %4 not copied");
inline constexpr const char* MsgExportEnd = QT_TRANSLATE_NOOP("Messages", "Export: %1");
inline constexpr const char* MsgCopyMissingEnd = QT_TRANSLATE_NOOP("Messages", "Copy Missing Songs: %1");
inline constexpr const char* MsgFilesToCopy = QT_TRANSLATE_N_NOOP("Messages", "%n Files to Copy");

// A composed message: Nested names the argument that is itself a message (0: none), to be
// shown in the language too; every other argument is shown as it is.
struct TComposedMessage {
  const char* Text;
  int Nested = 0;
};

// Every template above, the more particular before the more general where one text could be
// read as either (the blanks of a box before the bare text).
inline constexpr TComposedMessage ComposedMessages[] = {
    {MsgLibraryInUse}, {MsgLockFileUnopenable}, {MsgUnableToOpenFileBox}, {MsgUnableToOpenFile},
    {MsgUnableToReadFile}, {MsgValueHoldsLineBreak}, {MsgUnableToRead}, {MsgUnableToWrite},
    {MsgAnotherProcessHolds}, {MsgOneField}, {MsgFields}, {MsgSecondField}, {MsgEarlierLineHasName},
    {MsgAttributeGone}, {MsgArtistGone}, {MsgAlbumGone}, {MsgSongGone}, {MsgSelectionNotRun, 2},
    {MsgMaxSongsPerAlbum}, {MsgMaxAlbumsPerArtist}, {MsgNotAddedLineBreak}, {MsgNotAddedNul},
    {MsgAttributesOverflow}, {MsgAttributesNothingStored}, {MsgAttributesSupported}, {MsgNotReadNulMore},
    {MsgNotReadNul}, {MsgSavedWithout}, {MsgUnableToSaveAttributesHeld}, {MsgUnableToSaveAttributes},
    {MsgSongAttributesGone}, {MsgAttributeDeleted}, {MsgAlbumAttributesGone}, {MsgArtistAttributesGone},
    {MsgRenamed}, {MsgCopyingStoppedOne}, {MsgCopyingStopped}, {MsgCopyFailed},
    {MsgWriteFailed}, {MsgRenameFailed}, {MsgNotFound}, {MsgMissing}, {MsgNoNewSongsUnreadable},
    {MsgChecking}, {MsgCopyLine}, {MsgBarInName}, {MsgClimbsOut}, {MsgDeviceNameTaken},
    {MsgExportTotalFailedNotCopied}, {MsgExportTotalFailed}, {MsgExportTotalNotCopied}, {MsgExportTotal},
    {MsgExportEnd, 1}, {MsgCopyMissingEnd, 1}, {MsgFilesToCopy},
};

// text with %1, %2... replaced by args in one pass (an argument is never read for
// placeholders) and %n by count; any other '%' stays.
std::string Compose(std::string_view text, std::initializer_list<std::string_view> args, long long count = 0);
