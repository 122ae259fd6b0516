#pragma once
// The library controller: the one object through which the main window reaches the
// library store, the media player, the background file worker and params.ini.
#include <QCoreApplication>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "controller/Params.h"
#include "players/PlayerAPI.h"
#include "store/ModalUI.h"
#include "store/SavedSelections.h"
#include "store/Songs.h"

class QListWidget;
class QObject;
class QPlainTextEdit;
class QTreeView;
class TLibraryTreeModel;
class QWidget;
class TMaintenance;
class TProgressWindow;
class TutlThreadedFile;
class TLibraryLoader;
struct TLoadedLibrary;

// What the controller needs of the main window, and nothing more.
class IMainFormLink {
public:
  virtual ~IMainFormLink() = default;
  virtual QTreeView* TreeView() = 0;
  virtual bool ByArtistChecked() const = 0;
  virtual bool ByAlbumChecked() const = 0;
  virtual void SetViewChecks(bool byArtist, bool byAlbum) = 0;
  virtual QString NowPlayingCaption() const = 0;
  virtual void RefreshTree() = 0;
  virtual void UpdateStatusBar() = 0;
  // A passing note in the status bar.
  virtual void ShowStatusMessage(const QString& text) = 0;
  // Client width of the main window (the default tree width is half of it).
  virtual int ClientWidth() const = 0;
  virtual int TreeWidth() const = 0;
  virtual void SetTreeWidth(int width) = 0;
  // Parent of the dialogs the controller opens itself.
  virtual QWidget* DialogParent() = 0;
  // The library read at the start is in (the tree, the counts and the commands follow it).
  virtual void LibraryLoaded() = 0;
};

// Makes the edition's player; may throw.
using TPlayerFactory = std::function<std::unique_ptr<TPlayerAPIObj>()>;
// The per-song action of a selection: the song, the progress window's text (export
// only, else null) and the selection pane (null when none).
using TSongHandler = std::function<void(const TSong& song, QPlainTextEdit* memo, QListWidget* pane)>;


class TCommonTasks {
  Q_DECLARE_TR_FUNCTIONS(TCommonTasks)

public:
  // musicExtensions: what "Show New Songs" counts as music in this program.
  // playerCreationError: shown when makePlayer fails, the controller then running without
  // a player; empty: the failure reaches the caller.
  TCommonTasks(IMainFormLink& form, IModalUI& ui, const TPlayerFactory& makePlayer,
               std::vector<std::string> musicExtensions, std::string playerCreationError = {});
  // Frees the player, the store and the file worker. Call Shutdown() first to save.
  ~TCommonTasks();
  TCommonTasks(const TCommonTasks&) = delete;
  TCommonTasks& operator=(const TCommonTasks&) = delete;

  // Begins reading the library files on a thread of their own (the window calls it once it
  // is up); until they are in, Songs() is an empty store that saves nothing, and the commands
  // that use the library must wait (the window disables them). Then the store takes the
  // library on the window's thread, the form is told (LibraryLoaded) and the messages of
  // the reading are shown. A second call does nothing.
  void LoadLibrary();
  bool LibraryLoading() const { return FLoading; }

  // The orderly end: writes params.ini (raises when it cannot), then frees the player
  // ("Error Freeing Player" + 24 blanks on failure).
  void Shutdown();

  // params.ini
  void LoadSettings();
  // The root music folder params.ini holds ("unassigned" when none), for a player that
  // needs it while the controller is still being made.
  static std::string SavedRootMusicFolder();
  void SaveSettings();
  void EditProperties();
  // The iTunes edition: Properties also shows the "MPD music folder" and tells the edition
  // after every save.
  bool ShowMpdMusicFolder = false;
  std::function<void()> AfterPropertiesSaved;

  // Player pass-throughs; without a player they do nothing.
  void Play();
  void Pause();
  void Stop();
  void ClearSongs();
  std::string NowPlaying();
  bool HasNewPlayer() const;
  void NewPlayer();
  void SetNowPlayingAttributes();
  void ConfigureAttributes();

  // Maintenance and export; their work is done by TMaintenance.
  void FindNewSongs();
  void FindMissingSongs();
  void CopyMissingSongs();
  void ExportSongs(int32_t artist, int32_t album, int32_t song);
  // Copies waiting for the file worker (the one in hand included).
  int32_t PendingFileCount() const;
  // The failures and totals of the exports whose copies are under way, into their report.
  void ReportExports();
  // The export and copy-missing logic (for tests and the saved selections).
  TMaintenance& Maintenance() { return *FMaintenance; }

  // The library tree.
  void ShowByArtist(QTreeView* tree);
  void ShowByAlbum(QTreeView* tree);
  bool GetSelectedSong(std::string& artist, std::string& album, std::string& song);
  bool GetSelectedAlbum(std::string& artist, std::string& album);
  bool GetSelectedArtist(std::string& artist);
  void SetSelectedAttributes();
  // Renames the song of a song node from oldName to the typed name; the caption the
  // node is to show (the stored name, or oldName when the rename failed). Empty when
  // the node is not a song node. The edited node is named, not the selection, which may
  // have moved on by the time the edit is confirmed.
  std::optional<std::string> RenameSongNode(const QModelIndex& node, const std::string& oldName,
                                            const std::string& newName);
  static int NodeLevel(const QModelIndex& node);
  // The tree's model, given to the tree when it has none yet.
  static TLibraryTreeModel* TreeModel(QTreeView* tree);

  // Adding songs by artist folder.
  void AddArtistFolder();
  void ScanArtistFolder(const std::string& folder, const std::string& attributes);
  void ScanAlbumFolder(const std::string& artistName, const std::string& albumFolder,
                       const std::string& attributes);
  void AddMusicFile(const std::string& artistName, const std::string& albumName,
                    const std::string& attributes, const std::string& fullPath,
                    const std::string& fileName);
  static bool IsMusicFile(const std::string& path);

  // Selection.
  void SelectSongs(bool exportMode, QListWidget* pane, const TSongHandler& handler,
                   int32_t artist, int32_t album, int32_t song);
  void SelectForPlayer(QListWidget* pane);
  void AddSongToPlayer(const TSong& song, QPlainTextEdit* memo, QListWidget* pane);
  void ListSongInPane(const TSong& song, QListWidget* pane);
  // The songs a player that reports them took: listed in the pane of the selection that
  // sent them (not while the player is being cleared).
  void ListTakenSongs(const std::vector<std::string>& paths);
  void GetSelectedScope(int32_t& artist, int32_t& album, int32_t& song);
  static std::optional<std::vector<uint8_t>> BuildDropBlock(const QStringList& lines);
  // "Save Selection as Play List...": the pane's songs, in order, to an M3U8 file the user picks.
  void SaveSelectionAsPlayList(const QStringList& lines);

  // Saved selections, kept in Selections.txt beside the song list.
  std::string SelectionsFile() const;
  // Their names in the file's order; a file that cannot be read holds none.
  std::vector<std::string> SavedSelectionNames() const;
  // A selection was made with both dialogs since the program started: it can be saved.
  bool HasLastSelection() const { return FLastSelection.has_value(); }
  // "Save this selection as...": asks for a name and saves the choices of the last selection.
  void SaveLastSelection();
  // Runs the saved selection without its dialogs: to the player (and pane), or as an export.
  void RunSavedSelection(const std::string& name, bool toExport, QListWidget* pane);
  // Asks for a new name; false when nothing changed.
  bool RenameSavedSelection(const std::string& name);
  // Asks first; false when nothing changed.
  bool DeleteSavedSelection(const std::string& name);
  // "Manage...": the dialog listing them, to rename and delete.
  void ManageSavedSelections();

  TSongs& Songs() { return *FSongs; }
  TPlayerAPIObj* Player() { return FPlayer.get(); }
  TutlThreadedFile& FileWorker() { return *FFileWorker; }
  TProgressWindow& ProgressWindow() { return *FProgress; }
  IModalUI& UI() { return FUI; }
  IMainFormLink& Form() { return FForm; }
  const std::string& RootMusicFolder() const { return FRootMusicFolder; }
  const std::string& RootExportFolder() const { return FRootExportFolder; }
  void SetRootFolders(const std::string& music, const std::string& exportFolder) {
    FRootMusicFolder = music;
    FRootExportFolder = exportFolder;
  }

private:
  void TakeLoadedLibrary(std::unique_ptr<TLoadedLibrary> loaded);
  void FillTree(QTreeView* tree, bool byArtist);
  QModelIndex SelectedNode() const;
  // Artist, album and song names of a song node (level 2), read in the view in force.
  bool SongOfNode(const QModelIndex& node, std::string& artist, std::string& album, std::string& song) const;

  IMainFormLink& FForm;
  IModalUI& FUI;
  std::unique_ptr<TPlayerAPIObj> FPlayer;
  std::unique_ptr<TSongs> FSongs;
  std::string FRootMusicFolder = Unassigned;
  std::string FRootExportFolder = Unassigned;
  std::unique_ptr<TutlThreadedFile> FFileWorker;
  std::unique_ptr<TProgressWindow> FProgress;
  std::unique_ptr<TMaintenance> FMaintenance;
  bool FShutDown = false;
  // While a selection runs, the lines for the pane gather here and reach it in batches
  // (whenever window events run, and at the end), which keeps a large selection fast.
  QListWidget* FPaneBatchTarget = nullptr;
  QStringList FPaneBatch;
  void FlushPaneBatch();
  void ListPathInPane(const std::string& path, QListWidget* pane);
  QPointer<QListWidget> FTakenPane;  // where the songs the player reports go
  bool FClearing = false;
  // Whether each collected song's file exists (by song index), looked up at once before a
  // selection for the player hands its songs over, and the index being handed over.
  std::vector<char> FKnownFiles;
  int32_t FHandingIndex = 0;
  std::string FLastPlayListFolder;  // where the last play list was saved
  // Owns what is posted to the event loop: it goes when the controller does.
  std::unique_ptr<QObject> FPosted;
  bool FLoading = true, FLoadBegun = false;
  std::unique_ptr<TLibraryLoader> FLoader;  // declared after FPosted: it goes first
  // The choices of the last selection made by hand (its Name empty).
  std::optional<TSavedSelection> FLastSelection;
  // Answers for the two dialogs of the next selection, set while a saved selection runs.
  struct TPresetChoices {
    std::string Desired, Unwanted;
    bool MatchAny;
  };
  std::optional<TPresetChoices> FPreset;
  // Writes Selections.txt through change; false (the user told why) when it failed.
  bool ChangeSelections(const std::function<bool(TSavedSelections&, std::string&)>& change);
};
